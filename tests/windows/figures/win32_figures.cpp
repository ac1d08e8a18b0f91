// Prints how long the Windows layer takes under the desktop it runs on: one watch
// pass over the stand-ins' windows, a page fetch, and a relay tick over 1, 5 and 20
// open chats, quiet and with one new message, read the direct way (every page fetched
// and walked, every member looked up by name), the kept way (pages kept, members
// invoked by id, a walk only where the page grew, every page looked at every tick: as
// before the window signals) and the signals way (this build: a page looked at when an
// event or its element count says it changed), with the calls into the chat client
// counted; then the processor time of quiet ticks, kept against signals.
// Not a test: the figures are for the record.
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
#include "relay/PageReading.h"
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

void printTick(int chats, const char* what, const Tick& direct, const Tick& kept,
               const Tick& signals) {
    std::printf(
        "%5d  %-13s %9.1f ms %6ld calls %3ld fetches | %8.1f ms %5ld calls %3ld fetches"
        " | %8.1f ms %5ld calls %3ld fetches\n",
        chats, what, direct.ms, direct.calls, direct.fetches, kept.ms, kept.calls, kept.fetches,
        signals.ms, signals.calls, signals.fetches);
}

// Takes this thread's messages: the window events come through them.
void pumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

double processMs(HANDLE process) {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
    const auto value = [](FILETIME f) {
        return (static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime;
    };
    return static_cast<double>(value(kernel) + value(user)) / 1e4;
}

// Relay ticks every 500 ms over quiet chats for that long, the thread's messages taken
// between them as pelmo.exe takes them: processor time of this process in percent of
// one core (Wine counts another process's time coarsely: bench/win32_startup_bench
// takes pelmo.exe's from the host).
void idleTicks(const char* what, Reader& r, int seconds) {
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    const double ownBefore = processMs(GetCurrentProcess());
    const long callsBefore = r.count.calls;
    const int ticks = seconds * 2;
    for (int i = 0; i < ticks; ++i) {
        pumpMessages();
        relay::RelayTick(r.ctx, true);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 500, QS_ALLINPUT);
    }
    const double wall = millisecondsSince(start);
    std::printf("%-34s ticks %5.2f %% of a core, %5.1f calls a tick\n", what,
                100.0 * (processMs(GetCurrentProcess()) - ownBefore) / wall,
                static_cast<double>(r.count.calls - callsBefore) / ticks);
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
    std::vector<double> startMb;
    std::unique_ptr<wintest::DesktopProgram> pelmoPtr;
    for (int i = 0; i < runs; ++i) {
        pelmoPtr.reset();
        pelmoPtr = std::make_unique<wintest::DesktopProgram>();
        prepared(*pelmoPtr);
        LARGE_INTEGER started;
        QueryPerformanceCounter(&started);
        if (!pelmoPtr->start()) return false;
        startMs.push_back(millisecondsSince(started));
        PROCESS_MEMORY_COUNTERS shown{};
        GetProcessMemoryInfo(pelmoPtr->process(), &shown, sizeof shown);
        startMb.push_back(static_cast<double>(shown.WorkingSetSize) / 1048576.0);
    }
    wintest::DesktopProgram& pelmo = *pelmoPtr;
    LARGE_INTEGER start;
    std::sort(startMs.begin(), startMs.end());
    std::sort(startMb.begin(), startMb.end());
    report("pelmo.exe start-up to main window shown", startMs);
    std::printf("%-46s median %8.1f MB   min %8.1f MB   max %8.1f MB\n",
                "pelmo.exe working set at main window shown", startMb[startMb.size() / 2],
                startMb.front(), startMb.back());
    // Past the first watch passes and forwards, and past the first read of every page:
    // under Wine each page's first fetch loads the browser's type library for its proxy
    // in both programs (about 0.7 s a page here), and 20 of them would still be going.
    Sleep(30000);
    const auto cpu = [&] { return processMs(pelmo.process()); };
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
        "chats  tick          direct: fetch and walk, by name each call  | kept: every page"
        " every tick     | signals: this build\n",
        kMessages);
    Reader direct(Reading::Direct, settings, host);
    Reader kept(Reading::Kept, settings, host);
    Reader signals(Reading::Signals, settings, host);
    const std::vector<Reader*> readers = {&direct, &kept, &signals};
    int newMessages = 0;
    for (int chats : {1, 5, 20}) {
        openChats(chats);
        pumpMessages();
        for (Reader* r : readers) {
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
        if (std::any_of(readers.begin(), readers.end(), [chats](const Reader* r) {
                return r->model.chatWindows.size() != static_cast<size_t>(chats);
            })) {
            std::printf("%d chats expected, not found\n", chats);
            return 1;
        }
        const int runs = chats == 20 ? 3 : 5;
        const auto quiet = [](int) {};
        const Tick directQuiet = measureTicks(direct, runs, quiet);
        const Tick keptQuiet = measureTicks(kept, runs * 3, quiet);
        // Not a tick of the slow check: the last run is a quiet tick as most are.
        const Tick signalsQuiet = measureTicks(signals, relay::kSlowCheckTicks * 2 + 1, quiet);
        printTick(chats, "quiet", directQuiet, keptQuiet, signalsQuiet);
        // One new message on one chat before each tick; each reader reads it once.
        const auto write = [&](int) {
            client.command({"customer", kName + "0", "新消息" + std::to_string(++newMessages)});
        };
        std::vector<std::vector<double>> newMs(readers.size());
        std::vector<Tick> newTick(readers.size());
        for (int i = 0; i < runs; ++i) {
            write(i);
            pumpMessages();
            for (std::size_t n = 0; n < readers.size(); ++n) {
                newTick[n] = measureTicks(*readers[n], 1, quiet);
                newMs[n].push_back(newTick[n].ms);
            }
        }
        for (std::size_t n = 0; n < readers.size(); ++n) {
            std::sort(newMs[n].begin(), newMs[n].end());
            newTick[n].ms = newMs[n][newMs[n].size() / 2];
        }
        printTick(chats, "1 new message", newTick[0], newTick[1], newTick[2]);
    }
    std::printf(
        "(calls: GetIDsOfNames and Invoke on page objects, each a round trip to the chat "
        "client;\n fetches: pages asked of a window; the kept way also sends each page's "
        "window one\n message per tick, to be sure the client is not hung; the signals way"
        " only where\n it reads the page)\n");

    std::printf("\nquiet ticks every 500 ms over the 20 chats, 20 s each:\n");
    idleTicks("kept: every page every tick", kept, 20);
    idleTicks("signals: this build", signals, 20);

    // pelmo.exe beside the 20 chats the ticks above left open.
    return desktopProgramFigures(1, 30) ? 0 : 1;
}
