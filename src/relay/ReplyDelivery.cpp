#include "relay/ReplyDelivery.h"

#include <string>
#include <utility>

#include "relay/BoxPacing.h"
#include "relay/OwnerAnswers.h"
#include "relay/Recording.h"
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

std::string_view channelName(ReplyChannel from) {
    return from == ReplyChannel::Fetion ? "fetion" : "sms";
}

ReplyChannel channelOf(std::string_view name) {
    return name == "fetion" ? ReplyChannel::Fetion : ReplyChannel::Sms;
}

// The reply's row, as taken.
store::JournalReply replyRow(RelayContext& ctx, const Reply& reply, ReplyChannel from,
                             std::string customer) {
    store::JournalReply row;
    row.id = NewReplyId(ctx);
    row.day = JournalDay(ctx);
    row.number = reply.number.value_or(-1);
    row.customer = std::move(customer);
    row.text = reply.text;
    row.channel = std::string(channelName(from));
    row.takenAt = JournalTimeOf(ctx.host.now());
    return row;
}

// A reply that names a chat it cannot reach, with the state that chat is in ("不存在",
// "已关闭", ...): the status line, the owner's answer, and its row with the reason.
void drop(RelayContext& ctx, const Reply& reply, ReplyChannel from, store::JournalChange change,
          std::string_view why, std::string_view state) {
    ctx.watch.showStatus("回复的聊天窗口(" + reply.numberText + ")" + std::string(state) +
                         "，回复未送出：" + reply.text);
    AnswerRefusedReply(ctx, from, reply.numberText + "号会话" + std::string(state), reply.text,
                       false, &change);
    const auto& given = ctx.watch.model.givenNumbers;
    const auto holder = reply.number ? given.find(*reply.number) : given.end();
    store::JournalReply row =
        replyRow(ctx, reply, from, holder == given.end() ? std::string() : holder->second);
    row.state = store::ReplyState::Dropped;
    row.note = std::string(why);
    change.replies[row.id] = std::move(row);
    Commit(ctx, std::move(change));
}

// Types the reply whose row is open and written, records it as typed and counts it.
void type(RelayContext& ctx, winaccess::ChatWindow& chat, std::int64_t id, const std::string& text,
          ReplyChannel from) {
    if (!winaccess::SendChatReply(ctx.watch, chat, text)) {
        // A hung chat window: nothing was typed.
        const std::string number = std::to_string(chat.number);
        ctx.watch.showStatus("回复的聊天窗口(" + number + ")没有响应，回复未送出：" + text);
        store::JournalChange change;
        AnswerRefusedReply(ctx, from, number + "号会话没有响应", text, false, &change);
        SetReply(ctx, id, store::ReplyState::Dropped, "聊天窗口没有响应", change);
        Commit(ctx, std::move(change));
        return;
    }
    ctx.counters.countReply();
    ChatRecord& r = ctx.state.chatFor(chat, ctx.host.now());
    r.usedAt = ctx.host.now();
    r.awaitedReplies.push_back({text, kReplyConfirmTicks, id, from});
    store::JournalChange change;
    SetReply(ctx, id, store::ReplyState::Typed, "", change);
    change.numbers[r.number] = NumberRow(ctx, r);
    Commit(ctx, std::move(change));
}

}  // namespace

void RefuseUnnumberedReply(RelayContext& ctx, std::string_view text, ReplyChannel from) {
    ctx.watch.showStatus("手机回复没有有效的聊天编号（格式：编号#内容），未送出：" +
                         std::string(text));
    AnswerRefusedReply(ctx, from, "没有会话编号，请按\"编号#内容\"回复", text);
}

void RefuseUndatedReply(RelayContext& ctx, const Reply& reply, std::string_view when,
                        ReplyChannel from, store::JournalChange change) {
    ctx.watch.showStatus("手机回复(" + std::string(when) + ")来得太早，无法确认(" +
                         reply.numberText + ")号会话仍是当时的客户，回复未送出：" + reply.text);
    AnswerRefusedReply(ctx, from, "回复时间太早，无法确认" + reply.numberText + "号会话",
                       reply.text);
    store::JournalReply row = replyRow(ctx, reply, from, std::string());
    row.state = store::ReplyState::Dropped;
    row.note = "回复时间太早，无法确认会话";
    change.replies[row.id] = std::move(row);
    Commit(ctx, std::move(change));
}

void DeliverReply(RelayContext& ctx, const Reply& reply, ReplyChannel from,
                  store::JournalChange change) {
    auto& model = ctx.watch.model;
    winaccess::ChatWindow* chat = reply.number ? model.chatByNumber(*reply.number) : nullptr;
    if (chat == nullptr) {
        // A number given to a customer today names a chat that has closed since.
        const bool given = reply.number && model.givenNumbers.contains(*reply.number);
        drop(ctx, reply, from, std::move(change), given ? "聊天窗口已关闭" : "没有这个聊天编号",
             given ? "已关闭" : "不存在");
        return;
    }
    // The client can show a chat window before it has made its input box, and a watch
    // pass may have found it in between: the input box is the last one it has now.
    winaccess::CollectChatControls(ctx.watch, *chat);
    if (!stillTheChat(ctx, *chat)) {
        drop(ctx, reply, from, std::move(change), "聊天窗口已关闭或已更换", "已关闭或已更换");
        return;
    }
    if (chat->customer.empty()) {
        // Its title could be another customer's as well, and his page has not shown
        // who he is yet: a guess could put the reply in the wrong chat.
        drop(ctx, reply, from, std::move(change), "聊天窗口标题不能区分顾客", "无法确认是哪位顾客");
        return;
    }
    WaitUntilBoxTaken(ctx, chat->inputBox);
    // Waiting runs no scan, but look the record up again rather than trust a pointer.
    chat = model.chatByNumber(*reply.number);
    if (chat == nullptr) {
        drop(ctx, reply, from, std::move(change), "聊天窗口已关闭", "已关闭");
        return;
    }
    // Written before it is typed: a restart finds it and looks for it on the page.
    store::JournalReply row = replyRow(ctx, reply, from, chat->customer);
    row.window = std::to_string(chat->window);
    const std::int64_t id = row.id;
    ctx.state.openReplies[id] = row;
    change.replies[id] = std::move(row);
    Commit(ctx, std::move(change));
    if (ctx.state.journal && ctx.state.journalError) {
        ctx.watch.showStatus("消息记录无法写入，回复(" + reply.numberText +
                             ")暂不输入聊天窗口，写入恢复后输入：" + reply.text);
        ctx.state.heldReplies.push_back(id);
        return;
    }
    type(ctx, *chat, id, reply.text, from);
}

void TypeHeldReplies(RelayContext& ctx) {
    RelayState& state = ctx.state;
    std::vector<std::int64_t> held;
    held.swap(state.heldReplies);
    for (const std::int64_t id : held) {
        const auto open = state.openReplies.find(id);
        if (open == state.openReplies.end()) continue;
        const store::JournalReply row = open->second;
        winaccess::ChatWindow* chat = ctx.watch.model.chatByNumber(row.number);
        if (chat != nullptr) winaccess::CollectChatControls(ctx.watch, *chat);
        if (chat == nullptr || chat->customer != row.customer || !stillTheChat(ctx, *chat)) {
            const std::string number = std::to_string(row.number);
            ctx.watch.showStatus("回复的聊天窗口(" + number + ")已关闭，回复未送出：" + row.text);
            store::JournalChange change;
            AnswerRefusedReply(ctx, channelOf(row.channel), number + "号会话已关闭", row.text,
                               false, &change);
            SetReply(ctx, id, store::ReplyState::Dropped, "聊天窗口已关闭", change);
            Commit(ctx, std::move(change));
            continue;
        }
        TypeReply(ctx, *chat, row);
    }
}

void TypeReply(RelayContext& ctx, winaccess::ChatWindow& chat, store::JournalReply reply) {
    WaitUntilBoxTaken(ctx, chat.inputBox);
    ctx.state.openReplies[reply.id] = reply;
    type(ctx, chat, reply.id, reply.text, channelOf(reply.channel));
}

}  // namespace pelmo::relay
