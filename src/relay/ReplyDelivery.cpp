#include "relay/ReplyDelivery.h"

#include <string>

#include "relay/BoxPacing.h"
#include "winaccess/Controls.h"
#include "winaccess/Discovery.h"

namespace pelmo::relay {
namespace {

// The window at that handle is still this customer's chat window.
bool stillTheChat(RelayContext& ctx, const winaccess::ChatWindow& chat) {
    auto& desktop = ctx.watch.desktop;
    if (!desktop.isWindow(chat.window) || !desktop.isWindow(chat.inputBox)) return false;
    return winaccess::CustomerNameFromTitle(desktop.windowTitle(chat.window),
                                            desktop.shownInTitle(ctx.watch.settings.taobaoid)) ==
           chat.customerName;
}

}  // namespace

void DeliverReply(RelayContext& ctx, const Reply& reply) {
    auto& model = ctx.watch.model;
    winaccess::ChatWindow* chat = reply.number ? model.chatByNumber(*reply.number) : nullptr;
    if (chat == nullptr) {
        const bool handedOut =
            reply.number && *reply.number >= 0 && *reply.number < model.nextChatNumber;
        ctx.watch.showStatus("回复的聊天窗口(" + reply.numberText +
                             (handedOut ? ")已关闭，回复未送出：" : ")不存在，回复未送出：") +
                             reply.text);
        return;
    }
    // The client can show a chat window before it has made its input box, and a watch
    // pass may have found it in between: the input box is the last one it has now.
    winaccess::CollectChatControls(ctx.watch, *chat);
    if (!stillTheChat(ctx, *chat)) {
        ctx.watch.showStatus("回复的聊天窗口(" + reply.numberText +
                             ")已关闭或已更换，回复未送出：" + reply.text);
        return;
    }
    WaitUntilBoxTaken(ctx, chat->inputBox);
    // Waiting runs no scan, but look the record up again rather than trust a pointer.
    chat = model.chatByNumber(*reply.number);
    if (chat == nullptr) return;
    winaccess::SendChatReply(ctx.watch, *chat, reply.text);
    ctx.state.chatFor(*chat, ctx.host.now())
        .awaitedReplies.push_back({reply.text, kReplyConfirmTicks});
}

}  // namespace pelmo::relay
