// What the application core tells the main window (shell::MainView).
#include "platform/win32/AnsiText.h"
#include "ui/win32/MainWindow.h"

namespace pelmo::win32ui {

// Looks the id up in labels_; an id the window has no label for is ignored, so a show call for
// such a label changes nothing.
void MainWindow::setLabel(int id, std::string_view caption) {
    if (const auto it = labels_.find(id); it != labels_.end()) setWindowText(it->second, caption);
}

void MainWindow::showVersion(std::string_view version) { setLabel(kVersionLabel, version); }

void MainWindow::showMonitoringState(std::string_view text) {
    setLabel(kMonitoringStateLabel, text);
}

void MainWindow::showShopAccount(std::string_view account) {
    // Each channel frame has its own account label, and all three get the same account.
    for (int id : {kSmsShopAccountLabel, kFetionShopAccountLabel, kQqShopAccountLabel})
        setLabel(id, account);
}

void MainWindow::showBoundPhone(std::string_view phone) { setLabel(kBoundPhoneLabel, phone); }

void MainWindow::showSmsLeft(std::string_view count) { setLabel(kSmsLeftLabel, count); }

void MainWindow::showClientState(std::string_view state) { setLabel(kClientStateLabel, state); }

void MainWindow::showFetionAccounts(std::string_view local, std::string_view remote) {
    setLabel(kFetionLocalLabel, local);
    setLabel(kFetionRemoteLabel, remote);
}

void MainWindow::showFetionState(std::string_view state) { setLabel(kFetionStateLabel, state); }

void MainWindow::showQqAccounts(std::string_view local, std::string_view remote) {
    setLabel(kQqLocalLabel, local);
    setLabel(kQqRemoteLabel, remote);
}

void MainWindow::showChannelFrame(store::Channel channel) {
    // The channel's number is taken as a frame index: only the frame at that index is shown and
    // the others are hidden. A number outside 0 to 2 hides all three.
    const int shown = static_cast<int>(channel);
    for (int f = 0; f < 3; ++f)
        ShowWindow(channelFrames_[static_cast<std::size_t>(f)]->hwnd(),
                   f == shown ? SW_SHOW : SW_HIDE);
}

// Any button other than Monitoring sets the SMS window button's caption.
void MainWindow::setButtonCaption(shell::Button button, std::string_view caption) {
    (button == shell::Button::Monitoring ? startStopButton_ : smsWindowButton_)
        ->setCaption(caption);
}

void MainWindow::setTrayMonitoringItem(bool checked, std::string_view caption) {
    menus_->setChecked(PopupMenus::kTrayMonitoring, checked);
    // The tray item is owner-drawn, so its caption is kept in PopupMenus' table, which is what its
    // drawing reads, not in the menu item itself.
    menus_->setCaption(PopupMenus::kTrayMonitoring, win32::wideFromUtf8(caption));
}

void MainWindow::setWriteLogChecked(bool checked) {
    // Menu items carry kCommandBase plus the command's number, so the same sum names the WriteLog
    // entry.
    menus_->setChecked(kCommandBase + static_cast<UINT>(forms::MenuCommand::WriteLog), checked);
}

void MainWindow::clearStatusBox() { SetWindowTextW(statusBox_, L""); }

void MainWindow::appendStatusLine(std::string_view line) {
    // At the end, caret after it, so the box shows the newest line.
    const int end = GetWindowTextLengthW(statusBox_);
    // Start and end both at the text's length give an empty selection at the end, so EM_REPLACESEL
    // inserts rather than overwrites. FALSE makes the insertion impossible to undo.
    SendMessageW(statusBox_, EM_SETSEL, end, end);
    const std::wstring text = win32::wideFromUtf8(line);
    SendMessageW(statusBox_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(statusBox_, EM_SCROLLCARET, 0, 0);
}

}  // namespace pelmo::win32ui
