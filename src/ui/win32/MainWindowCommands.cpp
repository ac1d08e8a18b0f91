// The main menu's commands, as the main window carries them out.
#include "shell/Application.h"
#include "ui/forms/MakerAddresses.h"
#include "ui/win32/Dialogs.h"
#include "ui/win32/MainWindow.h"
#include "ui/win32/VersionRequest.h"

namespace pelmo::win32ui {

// Nothing runs before attach or once the window is ending. Style commands come first:
// StyleOfCommand gives them a non-negative index, and applyStyle then runs through the click gate
// with byHand set.
void MainWindow::runCommand(forms::MenuCommand command) {
    if (!app_ || ending_) return;
    using C = forms::MenuCommand;
    if (const int style = forms::StyleOfCommand(command); style >= 0) {
        runClick([this, style] { applyStyle(style, true); });
        return;
    }
    // The dialog commands open directly, without the gate; dialogs_ and version_ are only made in
    // start().
    switch (command) {
        case C::Settings:
            dialogs_->showSettings();
            break;
        // The question goes through runAsking, so it waits while a handler is running.
        case C::Exit:
            confirmExit();
            break;
        case C::Report:
            dialogs_->showReport();
            break;
        case C::Record:
            dialogs_->showRecord();
            break;
        case C::About:
            dialogs_->showAbout();
            break;
        case C::AdFilter:
            dialogs_->showAdFilter();
            break;
        case C::WriteLog:
            runClick([this] { app_->toggleWriteLog(); });
            break;
        case C::ViewLog:
            // viewLogCommand gets a function that opens the log file in notepad.exe through the
            // host.
            runClick([this] {
                platform::Host& host = app_->host();
                app_->viewLogCommand([&host](const std::filesystem::path& log) {
                    return host.runProgram("notepad.exe", {log.string()});
                });
            });
            break;
        case C::ClearLog:
            // This goes through runAsking like the other commands that may ask the owner in a box.
            runAsking([this] { app_->clearLogCommand(); });
            break;
        case C::Help:
            // A missing viewer or help file is not reported.
            app_->host().runProgram("hh.exe", {(folder_ / "help.chm").string()});
            break;
        case C::HomePage: {
            const std::string home = forms::MakerAddresses(app_->storedValues()).homePage();
            // Only addresses the shell can open are used, and mailto: addresses are excluded here.
            if (forms::IsShellOpenable(home) && !home.starts_with("mailto:"))
                app_->host().openUrl(home);
            break;
        }
        case C::Version: {
            const auto url = forms::MakerAddresses(app_->storedValues()).versionQueryUrl();
            // There are three cases: with no version address, or with a request already pending,
            // only a status line is shown; otherwise a request starts, and its result comes back
            // later as VersionRequest::kDoneMessage.
            if (!url) {
                runClick([this] { app_->showStatus("未设置版本服务地址，无法检查新版本。"); });
            } else if (version_->pending()) {
                runClick([this] { app_->showStatus("正在检查新版本，请稍候。"); });
            } else {
                version_->start(*url);
            }
            break;
        }
        default:
            break;
    }
}

}  // namespace pelmo::win32ui
