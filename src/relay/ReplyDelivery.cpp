#include "relay/ReplyDelivery.h"

#include <string>

#include "relay/BoxPacing.h"
#include "relay/OwnerAnswers.h"
#include "winaccess/Controls.h"
#include "winaccess/Discovery.h"

namespace pelmo::relay {
namespace {

// The window at that handle is still this customer's chat window.
bool stillTheChat(RelayContext& ctx, const winaccess::ChatWindow& chat) {
    auto& desktop = ctx.watch.desktop;
    if (!desktop.isWindow(chat.window) || !desktop.isWindow(chat.inputBox)) return false;
    return winaccess::CustomerNameFromTitle(desktop.windowTitle(chat.window),
                                            ctx.watch.settings.taobaoid) == chat.customerName;
}

// The status line and the owner's answer of a reply that names a chat it cannot reach,
// with the state that chat is in ("不存在", "已关闭", ...).
void refuse(RelayContext& ctx, const Reply& reply, ReplyChannel from, std::string_view state) {
    ctx.watch.showStatus("回复的聊天窗口(" + reply.numberText + ")" + std::string(state) +
                         "，回复未送出：" + reply.text);
    AnswerRefusedReply(ctx, from, reply.numberText + "号会话" + std::string(state), reply.text);
}

}  // namespace

void RefuseUnnumberedReply(RelayContext& ctx, std::string_view text, ReplyChannel from) {
    ctx.watch.showStatus("手机回复没有有效的聊天编号（格式：编号#内容），未送出：" +
                         std::string(text));
    AnswerRefusedReply(ctx, from, "没有会话编号，请按\"编号#内容\"回复", text);
}

void DeliverReply(RelayContext& ctx, const Reply& reply, ReplyChannel from) {
    auto& model = ctx.watch.model;
    winaccess::ChatWindow* chat = reply.number ? model.chatByNumber(*reply.number) : nullptr;
    if (chat == nullptr) {
        const bool handedOut =
            reply.number && *reply.number >= 0 && *reply.number < model.nextChatNumber;
        // A number handed out in this run names a chat that has closed since.
        refuse(ctx, reply, from, handedOut ? "已关闭" : "不存在");
        return;
    }
    // The client can show a chat window before it has made its input box, and a watch
    // pass may have found it in between: the input box is the last one it has now.
    winaccess::CollectChatControls(ctx.watch, *chat);
    if (!stillTheChat(ctx, *chat)) {
        refuse(ctx, reply, from, "已关闭或已更换");
        return;
    }
    WaitUntilBoxTaken(ctx, chat->inputBox);
    // Waiting runs no scan, but look the record up again rather than trust a pointer.
    chat = model.chatByNumber(*reply.number);
    if (chat == nullptr) {
        refuse(ctx, reply, from, "已关闭");
        return;
    }
    winaccess::SendChatReply(ctx.watch, *chat, reply.text);
    ctx.counters.countReply();
    ctx.state.chatFor(*chat, ctx.host.now())
        .awaitedReplies.push_back({reply.text, kReplyConfirmTicks, from});
}

}  // namespace pelmo::relay
