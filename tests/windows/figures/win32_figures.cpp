// Prints how long the Windows layer takes under the desktop it runs on: one watch
// pass over the stand-ins' windows, a page fetch, and a relay tick over 1, 5 and 20
// open chats, quiet and with one new message, read the direct way (every page fetched
// and walked, every member looked up by name) and the kept way (pages kept, members
// invoked by id, a walk only where the page grew), with the calls into the chat
// client counted. Not a test: the figures are for the record.
#include <windows.h>
// after windows.h
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "figures/ReadingDesktop.h"
#include "platform/win32/PageFetch.h"
#include "platform/win32/WinDesktop.h"
#include "platform/win32/WinHandles.h"
#include "platform/win32/WinHost.h"
#include "relay/RelayContext.h"
#include "relay/RelayState.h"
#include "relay/RelayTick.h"
#include "relay/ReplyIntake.h"
#include "store/Settings.h"
#include "store/UsageCounters.h"
#include "support/DesktopProgram.h"
#include "support/StandIn.h"
#include "winaccess/Discovery.h"
#include "winaccess/WatchContext.h"

namespace {

using namespace pelmo;
using figures::CallCount;
using figures::Reading;

double millisecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

template <class F>
double timeOnce(F&& f) {
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    f();
    return millisecondsSince(start);
}

template <class F>
std::vector<double> timeRuns(int runs, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) ms.push_back(timeOnce(f));
    std::sort(ms.begin(), ms.end());
    return ms;
}

void report(const char* what, const std::vector<double>& ms) {
    std::printf("%-46s median %8.2f ms   min %8.2f ms   max %8.2f ms   (%zu runs)\n", what,
                ms[ms.size() / 2], ms.front(), ms.back(), ms.size());
}

// One reader of the desktop with its own window model and relay state.
struct Reader {
    Reader(Reading reading, const store::Settings& settings, platform::Host& host)
        : desktop(reading, count),
          watch{desktop, model, settings, [](std::string_view) {}, {}},
          ctx{watch, host, counters, startupPass, state} {}

    CallCount count;
    figures::ReadingDesktop desktop;
    winaccess::WindowModel model;
    store::UsageCounters counters;
    bool startupPass = true;
    winaccess::WatchContext watch;
    relay::RelayState state;
    relay::RelayContext ctx;
};

// A relay tick's median time over the runs and the calls and fetches of its last run.
struct Tick {
    double ms = 0;
    long calls = 0;
    long fetches = 0;
};

template <class BeforeEach>
Tick measureTicks(Reader& r, int runs, BeforeEach&& beforeEach) {
    std::vector<double> ms;
    Tick t;
    for (int i = 0; i < runs; ++i) {
        beforeEach(i);
        const CallCount before = r.count;
        ms.push_back(timeOnce([&] { relay::RelayTick(r.ctx, true); }));
        t.calls = r.count.calls - before.calls;
        t.fetches = r.count.fetches - before.fetches;
    }
    std::sort(ms.begin(), ms.end());
    t.ms = ms[ms.size() / 2];
    return t;
}

void printTick(int chats, const char* what, const Tick& direct, const Tick& kept) {
    std::printf(
        "%5d  %-13s %9.1f ms %6ld calls %3ld fetches | %8.1f ms %5ld calls %3ld fetches"
        " | %6.1fx time %6.1fx calls\n",
        chats, what, direct.ms, direct.calls, direct.fetches, kept.ms, kept.calls, kept.fetches,
        direct.ms / std::max(kept.ms, 0.001),
        static_cast<double>(direct.calls) / static_cast<double>(std::max(kept.calls, 1L)));
}

}  // namespace

// pelmo.exe beside the chats open on the desktop: start-up to the window shown over
// runs fresh program folders, then its processor time and memory with monitoring on
// over idleSeconds. False when the program did not start.
bool desktopProgramFigures(int runs, int idleSeconds) {
    const auto prepared = [](wintest::DesktopProgram& pelmo) {
        pelmo.put(
            {{"taobaoid", "店铺1"}, {"phonenumber", "13800138000"}, {"enabledogonstart", "1"}});
    };
    // Each start in a fresh folder; the last one stays for the idle figures.
    std::vector<double> startMs;
    std::unique_ptr<wintest::DesktopProgram> pelmoPtr;
    for (int i = 0; i < runs; ++i) {
        pelmoPtr.reset();
        pelmoPtr = std::make_unique<wintest::DesktopProgram>();
        prepared(*pelmoPtr);
        LARGE_INTEGER started;
        QueryPerformanceCounter(&started);
        if (!pelmoPtr->start()) return false;
        startMs.push_back(millisecondsSince(started));
    }
    wintest::DesktopProgram& pelmo = *pelmoPtr;
    LARGE_INTEGER start;
    std::sort(startMs.begin(), startMs.end());
    report("pelmo.exe start-up to main window shown", startMs);
    Sleep(12000);  // past the first watch passes and forwards
    const auto cpu = [&] {
        FILETIME created, exited, kernel, user;
        GetProcessTimes(pelmo.process(), &created, &exited, &kernel, &user);
        const auto value = [](FILETIME f) {
            return (static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
        };
        return static_cast<double>(value(kernel) + value(user)) / 1e4;  // ms
    };
    const double before = cpu();
    QueryPerformanceCounter(&start);
    // Markers for a watcher outside Wine (bench/win32_startup_bench reads the host's
    // own count of the process's time and memory between them).
    std::printf("idle begins, process %lu\n", GetProcessId(pelmo.process()));
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(idleSeconds) * 1000);
    const double busy = cpu() - before;
    std::printf("idle ends\n");
    std::fflush(stdout);
    const double wall = millisecondsSince(start);
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(pelmo.process(), &memory, sizeof memory);
    std::printf("%-46s %8.2f %%   (%.0f ms of %.0f ms)\n",
                "pelmo.exe idle processor, 20 chats, monitoring", 100.0 * busy / wall, busy, wall);
    std::printf("%-46s %8.1f MB working set, %.1f MB peak\n", "pelmo.exe memory",
                static_cast<double>(memory.WorkingSetSize) / 1048576.0,
                static_cast<double>(memory.PeakWorkingSetSize) / 1048576.0);
    return true;
}

// With --desktop [runs] [idle seconds]: only pelmo.exe's figures, beside 20 open
// chats of 20 messages each.
int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--desktop") {
        wintest::StandIn client(L"aliim.exe", {"店铺1"});
        if (!client.running()) return 1;
        for (int c = 0; c < 20; ++c) {
            for (int m = 0; m < 20; ++m)
                client.command(
                    {"customer", "买家" + std::to_string(c), "消息" + std::to_string(m)});
        }
        const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
        const int idle = argc > 3 ? std::max(1, std::atoi(argv[3])) : 60;
        return desktopProgramFigures(runs, idle) ? 0 : 1;
    }
    win32::WinDesktop desktop;
    win32::WinHost host;
    winaccess::WindowModel model;
    store::Settings settings;
    settings.taobaoid = "店铺1";
    settings.phonenumber = "13800138000";
    winaccess::WatchContext ctx{desktop, model, settings, [](std::string_view) {}, {}};

    wintest::StandIn client(L"aliim.exe", {"店铺1"});
    if (!client.running()) return 1;
    constexpr int kMessages = 20;
    const std::string kName = "买家";
    int open = 0;
    const auto openChats = [&](int upTo) {
        for (; open < upTo; ++open) {
            const std::string name = kName + std::to_string(open);
            for (int m = 0; m < kMessages; ++m)
                client.command({"customer", name, "消息" + std::to_string(m)});
        }
    };
    openChats(5);
    client.command({"opensms"});
    client.command({"phone", "13800138000", "0#好的"});

    std::printf("desktop: %zu top-level windows, %d chat windows with %d messages each\n",
                desktop.topLevelWindows().size(), open, kMessages);
    winaccess::ScanWindows(ctx);
    report("watch pass (scan + sweep), windows known", timeRuns(20, [&] {
               ++model.scanPass;
               winaccess::ScanWindows(ctx);
               winaccess::SweepClosedWindows(ctx);
           }));
    report("process snapshot alone", timeRuns(20, [&] { desktop.processSnapshot(); }));
    const HWND pane = win32::toHwnd(model.chatWindows.front().historyPane);
    report("page fetch afresh (WM_HTML_GETOBJECT)",
           timeRuns(10, [&] { win32::fetchPageObject(pane); }));
    const auto keptPage = desktop.htmlDocument(model.chatWindows.front().historyPane);
    report("kept page handed out again (checked)",
           timeRuns(10, [&] { desktop.htmlDocument(model.chatWindows.front().historyPane); }));
    report("hang guard alone (a message to the pane)",
           timeRuns(10, [&] { win32::windowAnswers(pane); }));
    if (const auto content = keptPage ? keptPage->getElementById("content") : nullptr) {
        report("one call on a kept node (lastChild)", timeRuns(10, [&] { content->lastChild(); }));
    }

    std::printf(
        "\nrelay tick (chats of %d messages, the SMS window with its history open):\n"
        "chats  tick          direct: fetch and walk, by name each call  | kept: this build"
        "                 | kept is cheaper by\n",
        kMessages);
    Reader direct(Reading::Direct, settings, host);
    Reader kept(Reading::Kept, settings, host);
    int newMessages = 0;
    for (int chats : {1, 5, 20}) {
        openChats(chats);
        for (Reader* r : {&direct, &kept}) {
            r->model = {};
            r->startupPass = true;
            winaccess::ScanWindows(r->watch);
            // Only the first chats opened are read.
            std::erase_if(r->model.chatWindows, [&](const winaccess::ChatWindow& w) {
                return w.customerName.size() <= kName.size() ||
                       std::stoi(w.customerName.substr(kName.size())) >= chats;
            });
            relay::MonitoringStarted(r->ctx);
            relay::RelayTick(r->ctx, true);  // the first tick reads every page once
            relay::RelayTick(r->ctx, true);
        }
        if (direct.model.chatWindows.size() != static_cast<size_t>(chats) ||
            kept.model.chatWindows.size() != static_cast<size_t>(chats)) {
            std::printf("%d chats expected, not found\n", chats);
            return 1;
        }
        const int runs = chats == 20 ? 3 : 5;
        const auto quiet = [](int) {};
        const Tick directQuiet = measureTicks(direct, runs, quiet);
        const Tick keptQuiet = measureTicks(kept, runs * 3, quiet);
        printTick(chats, "quiet", directQuiet, keptQuiet);
        // One new message on one chat before each tick; each reader reads it once.
        const auto write = [&](int) {
            client.command({"customer", kName + "0", "新消息" + std::to_string(++newMessages)});
        };
        std::vector<double> directMs;
        std::vector<double> keptMs;
        Tick directNew;
        Tick keptNew;
        for (int i = 0; i < runs; ++i) {
            write(i);
            const Tick d = measureTicks(direct, 1, quiet);
            const Tick k = measureTicks(kept, 1, quiet);
            directMs.push_back(d.ms);
            keptMs.push_back(k.ms);
            directNew = d;
            keptNew = k;
        }
        std::sort(directMs.begin(), directMs.end());
        std::sort(keptMs.begin(), keptMs.end());
        directNew.ms = directMs[directMs.size() / 2];
        keptNew.ms = keptMs[keptMs.size() / 2];
        printTick(chats, "1 new message", directNew, keptNew);
    }
    std::printf(
        "(calls: GetIDsOfNames and Invoke on page objects, each a round trip to the chat "
        "client;\n fetches: pages asked of a window; the kept way also sends each page's "
        "window one\n message per tick, to be sure the client is not hung)\n");

    // pelmo.exe beside the 20 chats the ticks above left open.
    return desktopProgramFigures(1, 30) ? 0 : 1;
}
