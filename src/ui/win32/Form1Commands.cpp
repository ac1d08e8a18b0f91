// The main menu's commands, as the main window carries them out.
#include <system_error>

#include "shell/Application.h"
#include "ui/forms/MakerAddresses.h"
#include "ui/win32/Dialogs.h"
#include "ui/win32/Form1.h"
#include "ui/win32/VersionRequest.h"

namespace pelmo::win32ui {

// Commands are ignored when there is no application or while the window is ending. A non-negative
// StyleOfCommand marks a style command, which is applied through runClick and never reaches the
// switch.
void Form1::runCommand(forms::MenuCommand command) {
    if (!app_ || ending_) return;
    using C = forms::MenuCommand;
    if (const int style = forms::StyleOfCommand(command); style >= 0) {
        runClick([this, style] { applyStyle(style); });
        return;
    }
    switch (command) {
        case C::Settings:
            // Each dialog command goes through Dialogs, which brings an open dialog of that kind
            // to the front instead of opening a second.
            dialogs_->showSettings();
            break;
        case C::Exit:
            ExitApp();
            break;
        case C::Report:
            dialogs_->showReport();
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
            runClick([this] {
                const auto log = app_->statusDisplay().logFile();
                std::error_code ec;
                // The error_code overload makes a missing or unreadable log path count as no log
                // instead of throwing.
                if (!std::filesystem::is_regular_file(log, ec)) {
                    app_->showstatus("还没有日志。");
                } else if (!app_->host().runProgram("notepad.exe", {log.string()})) {
                    app_->showstatus("无法打开记事本查看日志。");
                }
            });
            break;
        case C::ClearLog:
            runAsking([this] { app_->clearLogCommand(); });
            break;
        case C::Help:
            // A missing viewer or help file is not reported.
            app_->host().runProgram("hh.exe", {(folder_ / "help.chm").string()});
            break;
        case C::HomePage: {
            const std::string home = forms::MakerAddresses(app_->store()).homePage();
            // Only an address the shell can open, and one that is not a mail link, is opened as
            // the home page.
            if (forms::IsShellOpenable(home) && !home.starts_with("mailto:"))
                app_->host().openUrl(home);
            break;
        }
        case C::Version: {
            const auto url = forms::MakerAddresses(app_->store()).versionQueryUrl();
            // When no version query address is stored, the user is told in the status. Otherwise
            // the version request starts with that address.
            if (!url) {
                runClick([this] { app_->showstatus("未设置版本服务地址，无法检查新版本。"); });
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
