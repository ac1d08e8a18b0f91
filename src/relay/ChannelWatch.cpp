/*
 * Runs each watch pass for the chosen channel. On SMS it keeps an SMS window requested, then it
 * gathers the conditions that make the channel unusable. Each new condition is shown once in the
 * status line and may be sent to the owner through the other channel. RelayState carries memory
 * between passes: conditions holds the keys active now, ownerTold the keys already notified during
 * the current spell, and ownerToldAt the last notice time per key. A condition that clears leaves
 * both sets, so if it returns it is shown again and may be notified again once the interval
 * allows.
 */
#include "relay/ChannelWatch.h"

#include <string>
#include <string_view>
#include <vector>

#include "relay/ChannelSend.h"
#include "relay/Forwarding.h"
#include "winaccess/Controls.h"

namespace pelmo::relay {
namespace {

using store::Channel;

// The key identifies the condition in RelayState's sets; the text is both the status line and the
// body of the owner's notice.
struct Condition {
    std::string_view key;
    std::string_view text;
};

constexpr Condition kClientGone{"client", "无法转发客户消息：阿里旺旺未登录。"};
constexpr Condition kNotBound{"unbound", "无法转发客户消息：您的账号未绑定手机。"};
constexpr Condition kNoneLeft{"smsleft", "无法转发客户消息：可发短信数为0。"};
constexpr Condition kFetionGone{"fetion", "无法转发客户消息：飞信未登录。"};

void keepSmsWindowOpen(RelayContext& ctx) {
    auto& model = ctx.watch.model;
    auto& desktop = ctx.watch.desktop;
    RelayState& state = ctx.state;
    // A window that is present remembers its binding and resets the miss count.
    if (!model.smsWindows.empty()) {
        state.smsPhoneBound = model.smsWindows.front().phoneBound;
        state.smsWindowMisses = 0;
        return;
    }
    // No click while a request is pending, while the last window said no phone is bound, without
    // an owner number, or without a live client main window.
    if (state.smsWindowRequested || !state.smsPhoneBound ||
        ctx.watch.settings.phonenumber.empty() || !desktop.isWindow(model.mainWindow)) {
        return;
    }
    // A different client main window starts the miss count afresh.
    if (state.smsWindowsClient != model.mainWindow) {
        state.smsWindowsClient = model.mainWindow;
        state.smsWindowMisses = 0;
    }
    // After kSmsWindowMisses (3) clicks that brought no window, no more clicks are made for this
    // client.
    if (state.smsWindowMisses >= kSmsWindowMisses) return;
    if (!desktop.isWindow(model.toolbarWindow)) {
        model.toolbarWindow = platform::kNoWindow;
        winaccess::FindToolbar(ctx.watch, model.mainWindow);
    }
    if (model.toolbarWindow == platform::kNoWindow) return;
    winaccess::ClickSmsIcon(ctx.watch, model.toolbarWindow);
    state.smsWindowRequested = true;
    state.smsWindowRequestedAt = ctx.host.now();
    // Reset only when a window shows or the client changes, so clicks that never bring a window
    // use up the limit.
    ++state.smsWindowMisses;  // until one shows
}

std::vector<Condition> conditionsNow(RelayContext& ctx, Channel channel) {
    auto& model = ctx.watch.model;
    RelayState& state = ctx.state;
    std::vector<Condition> now;
    if (channel == Channel::Sms) {
        // The logged-out condition needs the client to have been seen once, so starting without it
        // raises nothing.
        if (model.mainWindow != platform::kNoWindow) state.clientSeen = true;
        if (model.mainWindow == platform::kNoWindow && state.clientSeen) now.push_back(kClientGone);
        if (!model.smsWindows.empty() && !model.smsWindows.front().phoneBound) {
            now.push_back(kNotBound);
        }
        // An unreadable count raises no condition; only a shown count of 0 or less does.
        if (auto left = SmsLeftShown(ctx); left && *left <= 0) now.push_back(kNoneLeft);
    } else if (channel == Channel::Fetion) {
        // Either the main window or the chat window counts as logged in.
        const bool fetionUp = model.fetionMainWindow != platform::kNoWindow ||
                              model.fetionChatWindow != platform::kNoWindow;
        if (fetionUp) state.fetionSeen = true;
        if (!fetionUp && state.fetionSeen) now.push_back(kFetionGone);
    }
    return now;
}

bool otherChannelWorks(RelayContext& ctx, Channel channel) {
    auto& model = ctx.watch.model;
    auto& desktop = ctx.watch.desktop;
    if (channel == Channel::Sms) {
        // For an SMS condition, the other channel works when the chat window is known and its
        // input box still exists.
        return model.fetionChatWindow != platform::kNoWindow &&
               desktop.isWindow(model.fetionInputBox);
    }
    // Nothing keeps an SMS window open on the Fetion channel: the notice opens one, as a
    // forward would.
    // Tried once an hour at most: opening waits for the window.
    RelayState& state = ctx.state;
    const auto now = ctx.host.now();
    // A default TimePoint means it has never been tried. Otherwise the window is opened at most
    // once per kOwnerNoticeInterval.
    if (model.smsWindows.empty() && !ctx.watch.settings.phonenumber.empty() &&
        desktop.isWindow(model.mainWindow) &&
        (state.noticeSmsWindowTried == TimePoint{} ||
         now - state.noticeSmsWindowTried >= kOwnerNoticeInterval)) {
        state.noticeSmsWindowTried = now;
        OpenSmsWindow(ctx);
    }
    // The SMS path counts as working only with a bound phone, a readable count above 0 and a live
    // message box.
    if (model.smsWindows.empty() || !model.smsWindows.front().phoneBound) return false;
    auto left = SmsLeftShown(ctx);
    return left && *left > 0 && desktop.isWindow(model.smsWindows.front().messageBox);
}

void tellOwner(RelayContext& ctx, Channel channel, const Condition& c) {
    RelayState& state = ctx.state;
    const std::string key(c.key);
    // Only a notifyowner value of exactly 1 allows a notice, and a key already told in this spell
    // is skipped.
    if (ctx.watch.settings.notifyowner != 1 || state.ownerTold.contains(key)) return;
    auto last = state.ownerToldAt.find(key);
    const auto now = ctx.host.now();
    // The interval holds across spells. Told at 10:00, cleared at 10:20 and back at 10:40, the
    // condition is not told again before 11:00.
    if (last != state.ownerToldAt.end() && now - last->second < kOwnerNoticeInterval) return;
    if (!otherChannelWorks(ctx, channel)) return;
    const std::string notice = "Pelmo提醒：" + std::string(c.text);
    // An SMS condition goes through SendByFetion, and a Fetion condition through SendBySms.
    const SendOutcome out =
        channel == Channel::Sms ? SendByFetion(ctx, notice) : SendBySms(ctx, notice);
    // Unknown counts as told, since resending might deliver the notice twice.
    if (out.result == SendOutcome::Result::NotTaken) return;  // tried again next pass
    state.ownerTold.insert(key);
    state.ownerToldAt[key] = now;
}

}  // namespace

void WatchChannels(RelayContext& ctx) {
    const Channel channel = ctx.watch.settings.channel();
    if (channel == Channel::Sms) keepSmsWindowOpen(ctx);

    RelayState& state = ctx.state;
    const std::vector<Condition> now = conditionsNow(ctx, channel);
    // Keys no longer reported this pass are removed.
    std::erase_if(state.conditions, [&now](const std::string& key) {
        for (const Condition& c : now)
            if (c.key == key) return false;
        return true;
    });
    // Pruned after conditions, so a cleared key can be told again when it returns.
    std::erase_if(state.ownerTold,
                  [&state](const std::string& key) { return !state.conditions.contains(key); });
    for (const Condition& c : now) {
        // insert reports true only in the first pass of a spell, so the status line appears once.
        if (state.conditions.insert(std::string(c.key)).second) {
            ctx.watch.showStatus(c.text);
        }
        // Called on every pass; tellOwner's own checks prevent repeats and retry after a NotTaken.
        tellOwner(ctx, channel, c);
    }
}

}  // namespace pelmo::relay
