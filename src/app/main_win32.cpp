// pelmo.exe: the Windows desktop program. One instance per program folder; a
// second start brings the running one to the front and ends.
//
//   --simulate        the simulated desktop with its playable window
//   --demo [file]     the demo scenario (or the file) played on the simulated desktop
//   --sim-chats N     on the simulated desktop, N customer chats open at start
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <string>
#include <vector>

#include "platform/win32/AnsiText.h"
#include "platform/win32/RestartAfterFailure.h"
#include "platform/win32/WinDesktop.h"
#include "platform/win32/WinHost.h"
#include "shell/Application.h"
#include "simulation/playground/SimulateOptions.h"
#include "simulation/win32/SimulatedRun.h"
#include "ui/win32/DialogWindow.h"
#include "ui/win32/MainWindow.h"
#include "ui/win32/SingleInstance.h"

namespace {

std::vector<std::string> arguments() {
    int count = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; argv && i < count; ++i) args.push_back(pelmo::win32::utf8FromWide(argv[i]));
    LocalFree(argv);
    return args;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    pelmo::win32::WinHost host;
    const auto choice = pelmo::sim::parseSimulateOptions(arguments());
    if (choice.error) {
        MessageBoxW(nullptr, pelmo::win32::wideFromUtf8(*choice.error).c_str(), L"pelmo",
                    MB_OK | MB_ICONERROR);
        return 2;
    }
    if (choice.options.simulate) return pelmo::sim::runSimulated(host, choice.options);

    const auto folder = host.programFolder();
    pelmo::win32ui::SingleInstance instance(folder);
    if (!instance.first()) {
        instance.bringRunningToFront(pelmo::win32ui::MainWindow::kClass);
        return 0;
    }
    // Watching stops when the program dies; Windows brings it back.
    pelmo::win32::RestartAfterFailure();
    pelmo::win32::WinDesktop desktop;
    pelmo::win32ui::MainWindow mainWindow(folder);
    instance.mark(mainWindow.hwnd());
    pelmo::shell::Application app(host, desktop, mainWindow);
    mainWindow.attach(&app);
    mainWindow.start();
    // Nothing can be watched before the account is set: the first start offers it.
    if (app.settings().taobaoid.empty()) mainWindow.openSettings();

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (pelmo::win32ui::DialogWindow::takeKeys(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
