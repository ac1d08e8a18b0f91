#include "relay/Forwarding.h"

#include <chrono>
#include <string>

#include "platform/Text.h"
#include "relay/BoxPacing.h"
#include "relay/ReplyParsing.h"
#include "winaccess/Controls.h"
#include "winaccess/Discovery.h"

namespace pelmo::relay {
namespace {

constexpr std::chrono::milliseconds kSmsWindowPoll{100};
constexpr int kSmsWindowPolls = 100;
constexpr std::string_view kTestText = "这是Pelmo试发的一条短信！";
constexpr std::string_view kOpenSmsFailed = "打开短信窗口失败！";
constexpr std::string_view kShowCaption = "显示短信窗口";
constexpr std::string_view kHideCaption = "隐藏短信窗口";
constexpr std::string_view kFetionMissing = "飞信聊天窗口尚未打开或者被关闭，发送不成功....";

enum Channel { kSmsChannel = 0, kFetionChannel = 1 };

enum class SendResult { Written, Refused, WindowGone };

// Writes the text into the first SMS window's message box with the owner's number
// as recipient, and posts Enter. A window that closed meanwhile gets nothing.
SendResult sendThroughSmsWindow(RelayContext& ctx, std::string_view text) {
    auto& smsWindows = ctx.watch.model.smsWindows;
    auto& desktop = ctx.watch.desktop;
    if (smsWindows.empty()) return SendResult::WindowGone;
    if (!smsWindows.front().phoneBound) {
        ctx.watch.showstatus("您的账号未绑定手机，不能发短信！");
        return SendResult::Refused;
    }
    WaitUntilBoxTaken(ctx, smsWindows.front().messageBox);
    if (smsWindows.empty() || !desktop.isWindow(smsWindows.front().window)) {
        return SendResult::WindowGone;
    }
    const auto& sms = smsWindows.front();
    winaccess::SetControlText(desktop, ctx.watch.settings.phonenumber, sms.phoneBox);
    winaccess::SetControlText(desktop, text, sms.messageBox);
    winaccess::PressEnter(desktop, sms.messageBox);
    return SendResult::Written;
}

SendResult sendThroughFetion(RelayContext& ctx, std::string_view text) {
    auto& model = ctx.watch.model;
    if (model.fetionChatWindow == platform::kNoWindow) {
        ctx.watch.showstatus("飞信聊天窗口未打开，发送失败！");
        return SendResult::Refused;
    }
    WaitUntilBoxTaken(ctx, model.fetionInputBox);
    if (!ctx.watch.desktop.isWindow(model.fetionChatWindow)) return SendResult::WindowGone;
    // A line break in a customer's text could forge an entry header in the Fetion
    // history, which is read back for replies.
    winaccess::SetControlText(ctx.watch.desktop, FlattenLineBreaks(text), model.fetionInputBox);
    winaccess::PressEnter(ctx.watch.desktop, model.fetionInputBox);
    return SendResult::Written;
}

std::string forwardedTextFor(const winaccess::ChatWindow& chat) {
    return ForwardedText(chat.number, chat.customerName, chat.pendingText);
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
    const int channel = ctx.watch.settings.smsplatform;
    // By index: opening the SMS window scans, which may append chat windows.
    for (std::size_t i = 0; i < model.chatWindows.size(); ++i) {
        if (model.chatWindows[i].pendingText.empty()) continue;
        if (!model.chatWindows[i].adFiltered) {
            SendResult sent = SendResult::Written;
            if (channel == kSmsChannel) {
                if (model.smsWindows.empty() && !OpenSmsWindow(ctx)) {
                    ctx.watch.showstatus(kOpenSmsFailed);
                    return;
                }
                sent = sendThroughSmsWindow(ctx, forwardedTextFor(model.chatWindows[i]));
            } else if (channel == kFetionChannel) {
                if (model.fetionChatWindow == platform::kNoWindow) {
                    ctx.watch.showstatus(kFetionMissing);
                    return;
                }
                sent = sendThroughFetion(ctx, forwardedTextFor(model.chatWindows[i]));
            }
            // The channel's window closed since the last sweep: this text and the
            // later ones wait; the sweep drops the record and a later run goes on.
            if (sent == SendResult::WindowGone) {
                if (channel == kFetionChannel) ctx.watch.showstatus(kFetionMissing);
                return;
            }
        }
        model.chatWindows[i].pendingText.clear();
        model.chatWindows[i].adFiltered = false;
    }
    if (!model.smsWindows.empty() && model.smsWindows.front().smsLeftBox != platform::kNoWindow) {
        auto& first = model.smsWindows.front();
        const std::string left = winaccess::GetControlText(ctx.watch.desktop, first.smsLeftBox);
        first.smsLeft = platform::text::parseWholeNumber(left).value_or(0);
        if (ctx.watch.shown.smsLeft) ctx.watch.shown.smsLeft(std::to_string(first.smsLeft));
    }
}

bool OpenSmsWindow(RelayContext& ctx) {
    auto& model = ctx.watch.model;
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

void SendSmsForChat(RelayContext& ctx, std::size_t chatIndex) {
    auto& chats = ctx.watch.model.chatWindows;
    if (chatIndex >= chats.size()) return;
    (void)sendThroughSmsWindow(ctx, forwardedTextFor(chats[chatIndex]));
}

void SendFetionForChat(RelayContext& ctx, std::size_t chatIndex) {
    auto& chats = ctx.watch.model.chatWindows;
    if (chatIndex >= chats.size()) return;
    (void)sendThroughFetion(ctx, forwardedTextFor(chats[chatIndex]));
}

void SendSmsText(RelayContext& ctx, std::string_view text) {
    (void)sendThroughSmsWindow(ctx, text);
}

void SendFetionText(RelayContext& ctx, std::string_view text) {
    (void)sendThroughFetion(ctx, text);
}

void Command2Click(RelayContext& ctx, ForwardingButtons& state,
                   const std::function<void(std::string_view caption)>& setCaption) {
    auto& model = ctx.watch.model;
    auto& desktop = ctx.watch.desktop;
    const auto caption = [&](std::string_view c) {
        if (setCaption) setCaption(c);
    };
    switch (ctx.watch.settings.smsplatform) {
        case kSmsChannel:
            if (!model.smsWindows.empty()) {
                auto& first = model.smsWindows.front();
                first.shown = !first.shown;
                desktop.showWindow(first.window, first.shown);
                caption(first.shown ? kHideCaption : kShowCaption);
            } else if (!OpenSmsWindow(ctx)) {
                ctx.watch.showstatus(kOpenSmsFailed);
            } else {
                model.smsWindows.front().shown = false;
                caption(kShowCaption);
            }
            break;
        case kFetionChannel:
            if (model.fetionChatWindow == platform::kNoWindow) break;
            state.fetionChatShown = !state.fetionChatShown;
            desktop.showWindow(model.fetionChatWindow, state.fetionChatShown);
            caption(state.fetionChatShown ? kHideCaption : kShowCaption);
            break;
        default:
            break;
    }
}

void Command4Click(RelayContext& ctx) {
    if (ctx.host.messageBox("确认试发短信吗？", platform::MessageButtons::YesNo) !=
        platform::MessageAnswer::Yes) {
        return;
    }
    switch (ctx.watch.settings.smsplatform) {
        case kSmsChannel:
            if (ctx.watch.model.smsWindows.empty() && !OpenSmsWindow(ctx)) {
                ctx.watch.showstatus(kOpenSmsFailed);
                return;
            }
            SendSmsText(ctx, kTestText);
            break;
        case kFetionChannel:
            SendFetionText(ctx, kTestText);
            break;
        default:
            break;
    }
}

}  // namespace pelmo::relay
