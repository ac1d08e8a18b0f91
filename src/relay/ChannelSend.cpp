/*
 * Delivers a text through a channel window: it checks the target box, waits for earlier text to be
 * taken, writes the text, presses Enter and judges from the box afterwards whether it went.
 * SendBySms first checks the phone binding, the remaining count and that the recipient box holds
 * the owner's number. Both senders end in writeAndSend, which runs the BeforeWriting callback just
 * before writing. SmsLeftShown reads the count shown in the first SMS window and caches it in the
 * model.
 */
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
// A program that stops answering while the text is written gives notAnswering: before
// Enter the text stays queued, after it nobody can tell whether it went.
SendOutcome writeAndSend(RelayContext& ctx, platform::WindowHandle box, std::string_view text,
                         std::string_view notTakenCause, std::string_view notAnswering,
                         const BeforeWriting& beforeWriting) {
    auto& desktop = ctx.watch.desktop;
    if (beforeWriting) beforeWriting();
    if (!winaccess::SetControlText(desktop, text, box)) {
        // When the write fails, a window that still exists is taken as not answering; otherwise it
        // has gone.
        return notTaken(desktop.isWindow(box) ? notAnswering : notTakenCause);
    }
    winaccess::PressEnter(desktop, box);
    WaitUntilBoxTaken(ctx, box);
    // After Enter, a window that has vanished may already have sent the text, so the result is
    // Unknown rather than NotTaken.
    if (!desktop.isWindow(box)) return {Result::Unknown, std::string(notTakenCause)};
    const int left = desktop.textLength(box);
    // A negative length means the box could not be read after Enter, so delivery cannot be judged.
    if (left < 0) return {Result::Unknown, std::string(notAnswering)};
    // Text still in the box after the bounded wait was not sent and may be offered again.
    if (left > 0) return notTaken(notTakenCause);
    return {Result::Taken, {}};
}

}  // namespace

std::optional<int> SmsLeftShown(RelayContext& ctx) {
    auto& smsWindows = ctx.watch.model.smsWindows;
    if (smsWindows.empty() || smsWindows.front().smsLeftBox == platform::kNoWindow) {
        return std::nullopt;
    }
    auto& first = smsWindows.front();
    // The stored handle may be stale, so it is checked before its text is read.
    if (!ctx.watch.desktop.isWindow(first.smsLeftBox)) return std::nullopt;
    auto left = platform::text::parseWholeNumber(
        winaccess::GetControlText(ctx.watch.desktop, first.smsLeftBox));
    // Only a parsed number replaces the cached count.
    if (left) first.smsLeft = *left;
    return left;
}

SendOutcome SendBySms(RelayContext& ctx, std::string_view text,
                      const BeforeWriting& beforeWriting) {
    auto& smsWindows = ctx.watch.model.smsWindows;
    auto& desktop = ctx.watch.desktop;
    if (smsWindows.empty()) return notTaken(kNoSmsWindow);
    if (!smsWindows.front().phoneBound) return notTaken(kPhoneNotBound);
    // Only a count that reads 0 or less blocks the send; an unreadable count does not.
    if (auto left = SmsLeftShown(ctx); left && *left <= 0) return notTaken(kNoSmsLeft);
    const platform::WindowHandle box = smsWindows.front().messageBox;
    if (!desktop.isWindow(box)) return notTaken(kSmsBoxDead);
    if (!desktop.answers(box)) return notTaken(kSmsNotAnswering);
    // A text sent into the box before must go out before this one replaces it.
    WaitUntilBoxTaken(ctx, box);
    // The wait dispatches messages, so the window list and box are checked again before use.
    if (smsWindows.empty() || smsWindows.front().messageBox != box || !desktop.isWindow(box)) {
        return notTaken(kSmsBoxDead);
    }
    const platform::WindowHandle recipient = smsWindows.front().phoneBox;
    if (!desktop.isWindow(recipient)) return notTaken(kNoSmsRecipientBox);
    const std::string& number = ctx.watch.settings.phonenumber;
    // A failed write stops the send only when the box also does not answer; otherwise the
    // read-back below decides.
    if (!winaccess::SetControlText(desktop, number, recipient) && !desktop.answers(recipient)) {
        return notTaken(kSmsNotAnswering);
    }
    const std::string holds = winaccess::GetControlText(desktop, recipient);
    // The comparison ignores surrounding whitespace, and an empty owner number is always refused.
    if (platform::text::trim(number).empty() ||
        platform::text::trim(holds) != platform::text::trim(number)) {
        return notTaken(kSmsRecipientRefused);
    }
    return writeAndSend(ctx, box, text, kSmsNotTaken, kSmsNotAnswering, beforeWriting);
}

SendOutcome SendByFetion(RelayContext& ctx, std::string_view text,
                         const BeforeWriting& beforeWriting) {
    auto& model = ctx.watch.model;
    auto& desktop = ctx.watch.desktop;
    if (model.fetionChatWindow == platform::kNoWindow) return notTaken(kNoFetionWindow);
    const platform::WindowHandle box = model.fetionInputBox;
    if (!desktop.isWindow(box)) return notTaken(kFetionBoxDead);
    if (!desktop.answers(box)) return notTaken(kFetionNotAnswering);
    WaitUntilBoxTaken(ctx, box);
    if (model.fetionInputBox != box || !desktop.isWindow(box)) return notTaken(kFetionBoxDead);
    // Line breaks are flattened before writing; the SMS path writes the text as given.
    return writeAndSend(ctx, box, platform::text::flattenLineBreaks(text), kFetionNotTaken,
                        kFetionNotAnswering, beforeWriting);
}

}  // namespace pelmo::relay
