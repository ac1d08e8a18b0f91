#include "relay/ChannelSend.h"

#include "platform/Text.h"
#include "relay/BoxPacing.h"
#include "winaccess/Controls.h"

namespace pelmo::relay {
namespace {

using Result = SendOutcome::Result;

SendOutcome notTaken(std::string_view cause) { return {Result::NotTaken, std::string(cause)}; }

// Writes, posts Enter and waits for the box to empty: the outside program empties it
// when it sends.
SendOutcome writeAndSend(RelayContext& ctx, platform::WindowHandle box, std::string_view text,
                         std::string_view notTakenCause) {
    auto& desktop = ctx.watch.desktop;
    winaccess::SetControlText(desktop, text, box);
    winaccess::PressEnter(desktop, box);
    WaitUntilBoxTaken(ctx, box);
    if (!desktop.isWindow(box)) return {Result::Unknown, std::string(notTakenCause)};
    if (desktop.textLength(box) > 0) return notTaken(notTakenCause);
    return {Result::Taken, {}};
}

}  // namespace

std::string FlattenLineBreaks(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '\r' || c == '\n') {
            out += ' ';
            if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n') ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<int> SmsLeftShown(RelayContext& ctx) {
    auto& smsWindows = ctx.watch.model.smsWindows;
    if (smsWindows.empty() || smsWindows.front().smsLeftBox == platform::kNoWindow) {
        return std::nullopt;
    }
    auto& first = smsWindows.front();
    if (!ctx.watch.desktop.isWindow(first.smsLeftBox)) return std::nullopt;
    auto left = platform::text::parseWholeNumber(
        winaccess::GetControlText(ctx.watch.desktop, first.smsLeftBox));
    if (left) first.smsLeft = *left;
    return left;
}

SendOutcome SendBySms(RelayContext& ctx, std::string_view text) {
    auto& smsWindows = ctx.watch.model.smsWindows;
    auto& desktop = ctx.watch.desktop;
    if (smsWindows.empty()) return notTaken(kNoSmsWindow);
    if (!smsWindows.front().phoneBound) return notTaken(kPhoneNotBound);
    if (auto left = SmsLeftShown(ctx); left && *left <= 0) return notTaken(kNoSmsLeft);
    const platform::WindowHandle box = smsWindows.front().messageBox;
    if (!desktop.isWindow(box)) return notTaken(kSmsBoxDead);
    // A text sent into the box before must go out before this one replaces it.
    WaitUntilBoxTaken(ctx, box);
    if (smsWindows.empty() || smsWindows.front().messageBox != box || !desktop.isWindow(box)) {
        return notTaken(kSmsBoxDead);
    }
    winaccess::SetControlText(desktop, ctx.watch.settings.phonenumber, smsWindows.front().phoneBox);
    return writeAndSend(ctx, box, text, kSmsNotTaken);
}

SendOutcome SendByFetion(RelayContext& ctx, std::string_view text) {
    auto& model = ctx.watch.model;
    auto& desktop = ctx.watch.desktop;
    if (model.fetionChatWindow == platform::kNoWindow) return notTaken(kNoFetionWindow);
    const platform::WindowHandle box = model.fetionInputBox;
    if (!desktop.isWindow(box)) return notTaken(kFetionBoxDead);
    WaitUntilBoxTaken(ctx, box);
    if (model.fetionInputBox != box || !desktop.isWindow(box)) return notTaken(kFetionBoxDead);
    return writeAndSend(ctx, box, text, kFetionNotTaken);
}

}  // namespace pelmo::relay
