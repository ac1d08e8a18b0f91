// What the application core tells the main window (shell::MainView).
#include "platform/win32/AnsiText.h"
#include "ui/win32/Form1.h"

namespace pelmo::win32ui {

// Out-of-range indices are dropped without effect, so a caption for a label that does not exist is
// ignored; for example, index 25 needs at least 26 entries in labels_.
void Form1::setLabel(int index, std::string_view caption) {
    if (index < 0 || index >= static_cast<int>(labels_.size())) return;
    setWindowText(labels_[static_cast<std::size_t>(index)], caption);
}

void Form1::showVersion(std::string_view version) { setLabel(0, version); }

void Form1::showMonitoringState(std::string_view text) { setLabel(1, text); }

// The same account text goes to labels 3, 16 and 19, so one call updates all three.
void Form1::showShopAccount(std::string_view account) {
    for (int index : {3, 16, 19}) setLabel(index, account);
}

void Form1::showBoundPhone(std::string_view phone) { setLabel(4, phone); }

void Form1::showSmsLeft(std::string_view count) { setLabel(9, count); }

void Form1::showClientState(std::string_view state) { setLabel(7, state); }

// The argument order does not follow the label order: local goes to label 15 and remote to label
// 10.
void Form1::showFetionAccounts(std::string_view local, std::string_view remote) {
    setLabel(15, local);
    setLabel(10, remote);
}

void Form1::showFetionState(std::string_view state) { setLabel(12, state); }

void Form1::showQqAccounts(std::string_view local, std::string_view remote) {
    setLabel(20, local);
    setLabel(25, remote);
}

// Only channels 0 to 2 have a frame, and any other value leaves the frames as they are. The loop
// shows the chosen frame and hides the other two; for example, channel 1 hides frames 0 and 2.
void Form1::showChannelFrame(int channel) {
    if (channel < 0 || channel > 2) return;
    for (int f = 0; f < 3; ++f)
        ShowWindow(frames_[static_cast<std::size_t>(f)]->hwnd(), f == channel ? SW_SHOW : SW_HIDE);
}

// Every button other than Monitoring gets its caption on command2_.
void Form1::setButtonCaption(shell::Button button, std::string_view caption) {
    (button == shell::Button::Monitoring ? command3_ : command2_)->setCaption(caption);
}

void Form1::setTrayMonitoringItem(bool checked, std::string_view caption) {
    menus_->setChecked(PopupMenus::kTrayDog, checked);
    menus_->setCaption(PopupMenus::kTrayDog, win32::wideFromUtf8(caption));
}

// The entry is found by the same id its WM_COMMAND carries: kCommandBase plus the command's
// number.
void Form1::setWriteLogChecked(bool checked) {
    menus_->setChecked(kCommandBase + static_cast<UINT>(forms::MenuCommand::WriteLog), checked);
}

void Form1::clearStatusBox() { SetWindowTextW(text1_, L""); }

void Form1::appendStatusLine(std::string_view line) {
    // At the end, caret after it, so the box shows the newest line.
    const int end = GetWindowTextLengthW(text1_);
    // An empty selection at the end makes EM_REPLACESEL insert rather than overwrite, and FALSE
    // keeps the insertion out of the undo buffer.
    SendMessageW(text1_, EM_SETSEL, end, end);
    const std::wstring text = win32::wideFromUtf8(line);
    SendMessageW(text1_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(text1_, EM_SCROLLCARET, 0, 0);
}

}  // namespace pelmo::win32ui
