#include "relay/Forwarding.h"

#include <chrono>
#include <string>

#include "platform/Text.h"
#include "relay/ChannelSend.h"
#include "relay/OwnerAnswers.h"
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

// A text that waits: the cause once while it lasts, and once for each chat it holds up.
void holdBack(RelayContext& ctx, std::string_view cause, const ChatRecord& r) {
    if (ctx.state.firstTime(cause)) ctx.watch.showStatus(causeLine(cause));
    if (ctx.state.firstTime(cause, r.number)) {
        ctx.watch.showStatus("与" + chatName(r) + "的聊天消息暂未转发（" + std::string(cause) +
                             "），稍后重试。");
    }
}

// Sends a chat's waiting text; the cause that stops this run, or empty.
std::string forwardChat(RelayContext& ctx, Channel channel, ChatRecord& r) {
    auto& model = ctx.watch.model;
    if (channel == Channel::Sms && model.smsWindows.empty() && !OpenSmsWindow(ctx)) {
        return std::string(kNoSmsWindow);
    }
    const std::string text = ForwardedText(r.number, r.customerName, r.pendingText);
    const SendOutcome out =
        channel == Channel::Sms ? SendBySms(ctx, text) : SendByFetion(ctx, text);
    switch (out.result) {
        case SendOutcome::Result::Taken:
            r.pendingText.clear();
            ctx.state.clearAllCauses();
            return {};
        case SendOutcome::Result::Unknown:
            // Sending it again could send it twice.
            ctx.watch.showStatus("发送时窗口已关闭，与" + chatName(r) + "的聊天消息可能未转发：" +
                                 r.pendingText);
            r.pendingText.clear();
            return {};
        case SendOutcome::Result::NotTaken:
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
    return out;
}

void ForwardQueue(RelayContext& ctx) {
    auto& model = ctx.watch.model;
    const Channel channel = ctx.watch.settings.channel();
    std::string blocked;
    // In number order, closed chats among them: their text belongs to the messages.
    for (auto& [number, r] : ctx.state.chats) {
        if (r.pendingText.empty()) continue;
        if (channel != Channel::Sms && channel != Channel::Fetion) {
            r.pendingText.clear();  // QQ: nothing is sent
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
