#include "relay/Forwarding.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "platform/Text.h"
#include "relay/ChannelSend.h"
#include "relay/OwnerAnswers.h"
#include "relay/PeerHistory.h"
#include "relay/Recording.h"
#include "winaccess/Controls.h"
#include "winaccess/Discovery.h"

namespace pelmo::relay {
namespace {

using store::Channel;

constexpr std::chrono::milliseconds kSmsWindowPoll{100};
constexpr int kSmsWindowPolls = 100;
constexpr std::string_view kTestText = "这是Pelmo试发的一条短信！";
constexpr std::string_view kOpenSmsFailed = "打开短信窗口失败！";
constexpr std::string_view kShowCaption = "显示短信窗口";
constexpr std::string_view kHideCaption = "隐藏短信窗口";
constexpr std::string_view kFetionMissing = "飞信聊天窗口尚未打开或者被关闭，发送不成功....";

// The status line of a cause, as the described messages end it.
std::string causeLine(std::string_view cause) {
    if (cause == kNoSmsWindow) return std::string(kOpenSmsFailed);
    if (cause == kNoFetionWindow) return std::string(kFetionMissing);
    return std::string(cause) + "！";
}

std::string chatName(const ChatRecord& r) {
    return "\"" + r.customerName + "\"(" + std::to_string(r.number) + ")";
}

// A text that waits: the cause once while it lasts, and once for each chat it holds up
// (the record says why it waits).
void holdBack(RelayContext& ctx, std::string_view cause, ChatRecord& r) {
    if (ctx.state.firstTime(cause)) ctx.watch.showStatus(causeLine(cause));
    if (ctx.state.firstTime(cause, r.number)) {
        ctx.watch.showStatus("与" + chatName(r) + "的聊天消息暂未转发（" + std::string(cause) +
                             "），稍后重试。");
        store::JournalChange change;
        SetMessages(ctx, r.pendingIds, store::MessageState::Queued, "", cause, change);
        Commit(ctx, std::move(change));
    }
}

std::string_view channelName(Channel channel) { return channel == Channel::Sms ? "sms" : "fetion"; }

// The forward that was being sent as the program ended, looked for in the peer's own
// history: found, its messages are taken as forwarded; not found, they go out again
// with the rest; when the history no longer tells, they go out again and a status
// line says they may reach the phone twice. Its channel's window missing, it waits.
void settleUnsureSend(RelayContext& ctx, Channel channel, ChatRecord& r) {
    UnsureSend& u = *r.unsureSend;
    PeerVerdict verdict = LookForSend(ctx, u.send);
    if (verdict == PeerVerdict::NotNow) {
        if (u.send.channel == channelName(channel)) return;  // looked for with its window
        verdict = PeerVerdict::CannotTell;
    }
    std::string carried;
    for (std::int64_t id : u.ids) {
        if (auto it = ctx.state.openMessages.find(id); it != ctx.state.openMessages.end())
            carried += it->second.text;
    }
    store::JournalChange change;
    change.sends[u.send.id] = std::nullopt;
    if (verdict == PeerVerdict::Went) {
        SetMessages(ctx, u.ids, store::MessageState::Forwarded, u.send.channel,
                    "Pelmo结束前已转发（见于对方的历史记录）", change);
        for (std::int64_t id : u.ids) change.messages[id].forwardedAt = u.send.startedAt;
        if (r.pendingText.starts_with(carried)) r.pendingText.erase(0, carried.size());
        std::erase_if(r.pendingIds, [&u](std::int64_t id) {
            return std::find(u.ids.begin(), u.ids.end(), id) != u.ids.end();
        });
        ctx.watch.showStatus("与" + chatName(r) + "的聊天消息在Pelmo结束前已转发，不再重发：" +
                             carried);
    } else if (verdict == PeerVerdict::NotThere) {
        SetMessages(ctx, u.ids, store::MessageState::Queued, "", "", change);
    } else {
        SetMessages(ctx, u.ids, store::MessageState::Queued, "", "可能已在Pelmo结束前转发过",
                    change);
        ctx.watch.showStatus(
            "与" + chatName(r) +
            "的聊天消息可能已在Pelmo结束前转发，无法核对，现再次转发（手机可能收到两次）：" +
            carried);
    }
    Commit(ctx, std::move(change));
    r.unsureSend.reset();
}

// Sends a chat's waiting text; the cause that stops this run, or empty. The send is
// recorded before its text is written into the box, and its outcome after.
std::string forwardChat(RelayContext& ctx, Channel channel, ChatRecord& r) {
    auto& model = ctx.watch.model;
    if (channel == Channel::Sms && model.smsWindows.empty() && !OpenSmsWindow(ctx)) {
        return std::string(kNoSmsWindow);
    }
    if (r.unsureSend) {
        settleUnsureSend(ctx, channel, r);
        if (r.pendingText.empty()) return {};
    }
    const std::string text = ForwardedText(r.number, r.customerName, r.pendingText);
    const std::vector<std::int64_t> ids = r.pendingIds;
    const std::int64_t sendId = NewSendId(ctx);
    const std::string_view name = channelName(channel);
    bool written = false;
    const BeforeWriting record = [&] {
        written = true;
        store::JournalChange change;
        change.sends[sendId] = store::JournalSend{sendId,
                                                  r.number,
                                                  std::string(name),
                                                  text,
                                                  HistoryWindow(ctx, name),
                                                  HistoryMark(ctx, name),
                                                  JournalTimeOf(ctx.host.now())};
        SetMessages(ctx, ids, store::MessageState::Sending, "", "", change, sendId);
        Commit(ctx, std::move(change));
    };
    const SendOutcome out =
        channel == Channel::Sms ? SendBySms(ctx, text, record) : SendByFetion(ctx, text, record);
    store::JournalChange change;
    if (written) change.sends[sendId] = std::nullopt;
    switch (out.result) {
        case SendOutcome::Result::Taken:
            SetMessages(ctx, ids, store::MessageState::Forwarded, name, "", change, sendId);
            r.usedAt = ctx.host.now();
            change.numbers[r.number] = NumberRow(ctx, r);
            Commit(ctx, std::move(change));
            r.pendingText.clear();
            r.pendingIds.clear();
            ctx.state.clearAllCauses();
            return {};
        case SendOutcome::Result::Unknown:
            // Sending it again could send it twice.
            {
                const bool hung = out.cause == kSmsNotAnswering || out.cause == kFetionNotAnswering;
                ctx.watch.showStatus(
                    std::string(hung ? "发送时窗口没有响应，与" : "发送时窗口已关闭，与") +
                    chatName(r) + "的聊天消息可能未转发：" + r.pendingText);
                SetMessages(
                    ctx, ids, store::MessageState::Unsent, "",
                    hung ? "发送时窗口没有响应，可能未转发" : "发送时窗口已关闭，可能未转发",
                    change);
                Commit(ctx, std::move(change));
            }
            r.pendingText.clear();
            r.pendingIds.clear();
            return {};
        case SendOutcome::Result::NotTaken:
            if (written) SetMessages(ctx, ids, store::MessageState::Queued, "", out.cause, change);
            Commit(ctx, std::move(change));
            break;
    }
    return out.cause;
}

}  // namespace

std::string ForwardedText(std::int32_t chatNumber, std::string_view customerName,
                          std::string_view text) {
    std::string out = "(回复";
    out += std::to_string(chatNumber);
    out += "#内容)";
    out += customerName;
    out += ':';
    out += text;
    // One line on every channel: a customer's own line break could start a second,
    // made-up forward under another chat's number and name.
    return platform::text::flattenLineBreaks(out);
}

void ForwardQueue(RelayContext& ctx) {
    auto& model = ctx.watch.model;
    const Channel channel = ctx.watch.settings.channel();
    std::string blocked;
    // In number order, closed chats among them: their text belongs to the messages.
    for (auto& [number, r] : ctx.state.chats) {
        if (r.pendingText.empty()) continue;
        if (channel != Channel::Sms && channel != Channel::Fetion) {
            // QQ: nothing is sent.
            store::JournalChange change;
            SetMessages(ctx, r.pendingIds, store::MessageState::Unsent, "", "QQ通道不转发", change);
            Commit(ctx, std::move(change));
            r.pendingText.clear();
            r.pendingIds.clear();
            continue;
        }
        if (blocked.empty()) blocked = forwardChat(ctx, channel, r);
        if (!blocked.empty()) holdBack(ctx, blocked, r);
    }
    ctx.state.dropFinished(model);
    SendOwnerAnswers(ctx, !blocked.empty());
    if (!blocked.empty()) return;
    if (!model.smsWindows.empty() && model.smsWindows.front().smsLeftBox != platform::kNoWindow) {
        // A count the box does not show as a number is shown as none left.
        const int left = SmsLeftShown(ctx).value_or(0);
        model.smsWindows.front().smsLeft = left;
        if (ctx.watch.shown.smsLeft) ctx.watch.shown.smsLeft(std::to_string(left));
    }
}

bool OpenSmsWindow(RelayContext& ctx) {
    auto& model = ctx.watch.model;
    // The toolbar of the client running now: one that has gone is looked up again.
    if (!ctx.watch.desktop.isWindow(model.toolbarWindow)) {
        model.toolbarWindow = platform::kNoWindow;
        if (ctx.watch.desktop.isWindow(model.mainWindow)) {
            winaccess::FindToolbar(ctx.watch, model.mainWindow);
        }
    }
    if (model.toolbarWindow != platform::kNoWindow) {
        winaccess::ClickSmsIcon(ctx.watch, model.toolbarWindow);
        ctx.host.wait(kSmsWindowPoll);
        winaccess::ScanWindows(ctx.watch);
        for (int waits = 0; model.smsWindows.empty() && waits < kSmsWindowPolls; ++waits) {
            ctx.host.wait(kSmsWindowPoll);
            winaccess::ScanWindows(ctx.watch);
        }
    }
    return !model.smsWindows.empty();
}

namespace {

// A test send: the cause in the status box when the channel did not take it.
void testSend(RelayContext& ctx, const SendOutcome& out) {
    if (out.result == SendOutcome::Result::NotTaken) ctx.watch.showStatus(causeLine(out.cause));
}

}  // namespace

void ToggleChannelWindow(RelayContext& ctx,
                         const std::function<void(std::string_view caption)>& setCaption) {
    auto& model = ctx.watch.model;
    auto& desktop = ctx.watch.desktop;
    const auto caption = [&](std::string_view c) {
        if (setCaption) setCaption(c);
    };
    switch (ctx.watch.settings.channel()) {
        case Channel::Sms:
            if (!model.smsWindows.empty()) {
                auto& first = model.smsWindows.front();
                first.shown = !first.shown;
                desktop.showWindow(first.window, first.shown);
                caption(first.shown ? kHideCaption : kShowCaption);
            } else if (!OpenSmsWindow(ctx)) {
                ctx.watch.showStatus(kOpenSmsFailed);
            } else {
                model.smsWindows.front().shown = false;
                caption(kShowCaption);
            }
            break;
        case Channel::Fetion:
            if (model.fetionChatWindow == platform::kNoWindow) break;
            ctx.state.fetionChatShown = !ctx.state.fetionChatShown;
            desktop.showWindow(model.fetionChatWindow, ctx.state.fetionChatShown);
            caption(ctx.state.fetionChatShown ? kHideCaption : kShowCaption);
            break;
        default:
            break;
    }
}

void SendTestText(RelayContext& ctx) {
    if (ctx.host.messageBox("确认试发短信吗？", platform::MessageButtons::YesNo) !=
        platform::MessageAnswer::Yes) {
        return;
    }
    switch (ctx.watch.settings.channel()) {
        case Channel::Sms:
            if (ctx.watch.model.smsWindows.empty() && !OpenSmsWindow(ctx)) {
                ctx.watch.showStatus(kOpenSmsFailed);
                return;
            }
            testSend(ctx, SendBySms(ctx, kTestText));
            break;
        case Channel::Fetion:
            if (ctx.watch.model.fetionChatWindow == platform::kNoWindow) {
                ctx.watch.showStatus("飞信聊天窗口未打开，发送失败！");
                return;
            }
            testSend(ctx, SendByFetion(ctx, kTestText));
            break;
        default:
            break;
    }
}

}  // namespace pelmo::relay
