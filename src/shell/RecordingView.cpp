/*
 * Implements MainView by keeping each call's arguments in RecordingView's public fields, so tests
 * or the headless runner can read back what the window would show. Each call overwrites the last
 * value, except the captions, which are kept per button, and the status box, which collects text.
 */
#include "shell/RecordingView.h"

namespace pelmo::shell {

void RecordingView::showVersion(std::string_view text) { version = text; }

void RecordingView::showMonitoringState(std::string_view text) { monitoringState = text; }

void RecordingView::showShopAccount(std::string_view account) { shopAccount = account; }

void RecordingView::showBoundPhone(std::string_view phone) { boundPhone = phone; }

void RecordingView::showSmsLeft(std::string_view count) { smsLeft = count; }

void RecordingView::showClientState(std::string_view state) { clientState = state; }

void RecordingView::showFetionAccounts(std::string_view local, std::string_view remote) {
    fetionLocal = local;
    fetionRemote = remote;
}

void RecordingView::showFetionState(std::string_view state) { fetionState = state; }

void RecordingView::showQqAccounts(std::string_view local, std::string_view remote) {
    qqLocal = local;
    qqRemote = remote;
}

void RecordingView::showChannelFrame(store::Channel channel) { channelFrame = channel; }

void RecordingView::setButtonCaption(Button button, std::string_view caption) {
    captions[button] = std::string(caption);
}

void RecordingView::setTrayMonitoringItem(bool checked, std::string_view caption) {
    trayMonitoringChecked = checked;
    trayMonitoringCaption = std::string(caption);
}

void RecordingView::setWriteLogChecked(bool checked) { writeLogChecked = checked; }

// Only the visible text is emptied; statusLines keeps every line, and the counter shows how often
// the box was emptied.
void RecordingView::clearStatusBox() {
    statusBox.clear();
    ++statusBoxClears;
}

// statusBox keeps the line as given, with its CR LF. statusLines and onStatusLine get it with just
// one trailing CR LF removed, so "a\r\n" becomes "a".
void RecordingView::appendStatusLine(std::string_view line) {
    statusBox += line;
    std::string_view bare = line;
    if (bare.ends_with("\r\n")) bare.remove_suffix(2);
    statusLines.emplace_back(bare);
    if (onStatusLine) onStatusLine(bare);
}

// Uses find rather than operator[], so this const lookup never adds an entry; a button missing
// from the map reads as empty.
std::string RecordingView::caption(Button button) const {
    auto it = captions.find(button);
    return it == captions.end() ? std::string() : it->second;
}

}  // namespace pelmo::shell
