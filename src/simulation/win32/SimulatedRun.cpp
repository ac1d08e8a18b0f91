#include "simulation/win32/SimulatedRun.h"

#include <windows.h>

#include <memory>
#include <optional>

#include "platform/FileBytes.h"
#include "platform/win32/AnsiText.h"
#include "shell/Application.h"
#include "simulation/playground/DemoFolder.h"
#include "simulation/playground/DemoPlayback.h"
#include "simulation/playground/FolderHost.h"
#include "simulation/playground/Playground.h"
#include "simulation/playground/ProgramsLogin.h"
#include "simulation/win32/PlayableWindow.h"
#include "simulation/world/SimWorld.h"
#include "store/ConfigStore.h"
#include "ui/win32/DialogWindow.h"
#include "ui/win32/MainWindow.h"
#include "ui/win32/SingleInstance.h"

namespace pelmo::sim {

using win32ui::MainWindow;
using win32ui::SingleInstance;

namespace {

// The demo scenario: the file asked for, or the one inside the program. Its text,
// or nullopt with the reason in `why`.
std::optional<std::string> scenarioText(const std::string& file, std::string& why) {
    if (!file.empty()) {
        auto text = platform::readFileBytes(std::filesystem::path(win32::wideFromUtf8(file)));
        if (!text) why = "cannot read " + file;
        return text;
    }
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(kDemoScenarioResource),
                                MAKEINTRESOURCEW(10));  // RT_RCDATA
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    if (!data) {
        why = "this program has no demo scenario";
        return std::nullopt;
    }
    return std::string(static_cast<const char*>(data), SizeofResource(nullptr, found));
}

// The simulated programs write their clocks as the simulated time of day read as
// UTC, and Pelmo compares them with the machine's local clock (a page's history, a
// reply's age): the simulated day starts at the local time of day now.
std::chrono::system_clock::time_point localClockNow() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    using namespace std::chrono;
    return sys_days{year{t.wYear} / t.wMonth / t.wDay} + hours{t.wHour} + minutes{t.wMinute} +
           seconds{t.wSecond} + milliseconds{t.wMilliseconds};
}

void tell(const std::string& text) {
    MessageBoxW(nullptr, win32::wideFromUtf8(text).c_str(), L"pelmo", MB_OK | MB_ICONERROR);
}

}  // namespace

int runSimulated(platform::Host& machine, const SimulateOptions& options) {
    std::filesystem::path folder = machine.programFolder();
    std::optional<DemoFolder> demoFolder;
    if (options.demo) {
        demoFolder.emplace(folder / "Skins");
        if (demoFolder->path().empty()) {
            tell("演示无法播放：" + demoFolder->error());
            return 1;
        }
        folder = demoFolder->path();
    }
    FolderHost host(machine, folder);
    SingleInstance instance(folder);
    if (!instance.first()) {
        instance.bringRunningToFront(MainWindow::kClass);
        return 0;
    }

    SimWorld world;
    world.desktop().setStartTime(localClockNow());
    if (!options.demo) {
        // The simulated programs are logged in with the owner's accounts before
        // Pelmo's first look.
        store::ConfigStore store(host);
        store.OpenConfigDb(folder);
        loginFromStore(world, store);
    }
    world.openWaitingChats(options.chats);

    MainWindow mainWindow(folder);
    instance.mark(mainWindow.hwnd());
    shell::Application app(host, world.desktop(), mainWindow);
    mainWindow.attach(&app);
    Playground playground(world, [&app] { return &app.settings(); });
    mainWindow.start();
    PlayableWindow playableWindow(playground);
    playableWindow.showBeside(mainWindow.hwnd());
    // A first start has no shop account yet: the settings dialog is where to begin.
    if (!options.demo && app.settings().taobaoid.empty()) mainWindow.openSettings();

    std::unique_ptr<DemoPlayback> demo;
    if (options.demo) {
        demo = std::make_unique<DemoPlayback>(
            world, &playground, app, [&mainWindow](std::function<void()> fn) {
                mainWindow.gate().run(forms::HandlerGate::Click, std::move(fn));
            });
        std::string why;
        if (const auto text = scenarioText(options.scenarioFile, why)) {
            if (const auto problem = demo->load(*text)) why = *problem;
        }
        if (why.empty()) {
            playableWindow.playDemo(*demo);
        } else {
            playableWindow.demoFailed(why);
        }
    }

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (win32ui::DialogWindow::takeKeys(msg)) continue;
        // Tab and Enter work in the playable window as in a dialog.
        if (IsDialogMessageW(playableWindow.hwnd(), &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

}  // namespace pelmo::sim
