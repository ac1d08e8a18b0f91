// Prints how long the Windows layer takes under the desktop it runs on: one watch
// pass over the stand-ins' windows, and one chat page fetch over COM with the read
// of its newest message. Not a test: the figures are for the record.
#include <windows.h>
// after windows.h
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/win32/WinDesktop.h"
#include "platform/win32/WinHost.h"
#include "relay/MessageExtraction.h"
#include "store/Settings.h"
#include "support/DesktopProgram.h"
#include "support/StandIn.h"
#include "winaccess/Discovery.h"
#include "winaccess/PageAccess.h"
#include "winaccess/WatchContext.h"

namespace {

using namespace pelmo;

double millisecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now;
    LARGE_INTEGER frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
           static_cast<double>(frequency.QuadPart);
}

template <class F>
std::vector<double> timeRuns(int runs, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        LARGE_INTEGER start;
        QueryPerformanceCounter(&start);
        f();
        ms.push_back(millisecondsSince(start));
    }
    std::sort(ms.begin(), ms.end());
    return ms;
}

void report(const char* what, const std::vector<double>& ms) {
    std::printf("%-46s median %8.2f ms   min %8.2f ms   max %8.2f ms   (%zu runs)\n", what,
                ms[ms.size() / 2], ms.front(), ms.back(), ms.size());
}

}  // namespace

int main() {
    win32::WinDesktop desktop;
    win32::WinHost host;
    winaccess::WindowModel model;
    store::Settings settings;
    settings.taobaoid = "店铺1";
    settings.fetionremote = "owner-phone";
    winaccess::WatchContext ctx{desktop, model, settings, [](std::string_view) {},
                                [](int, std::string_view) {}};

    wintest::StandIn client(L"aliim.exe", {"店铺1"});
    wintest::StandIn fetion(L"fetionfx.exe", {"本地号", "owner-phone"});
    if (!client.running() || !fetion.running()) return 1;
    constexpr int kChats = 5;
    for (int i = 0; i < kChats; ++i) {
        const std::string name = "买家" + std::to_string(i);
        for (int m = 0; m < 20; ++m) client.command({"customer", name, "消息" + std::to_string(m)});
    }
    client.command({"opensms"});

    const auto windows = desktop.topLevelWindows();
    std::printf("desktop: %zu top-level windows, %d chat windows with 20 messages each\n",
                windows.size(), kChats);
    winaccess::ScanWindows(ctx);
    report("watch pass (scan + sweep), windows known", timeRuns(20, [&] {
               ++model.scanPass;
               winaccess::ScanWindows(ctx);
               winaccess::SweepClosedWindows(ctx);
           }));
    report("process snapshot alone", timeRuns(20, [&] { desktop.processSnapshot(); }));

    const auto pane = model.chatWindows.front().historyPane;
    report("page fetch (GetHtmlDocument)",
           timeRuns(10, [&] { winaccess::GetHtmlDocument(desktop, pane); }));
    report("page fetch + newest message read", timeRuns(10, [&] {
               auto doc = winaccess::GetHtmlDocument(desktop, pane);
               auto content = doc ? doc->getElementById("content") : nullptr;
               auto element =
                   content ? relay::FindLastMessageElement(content->lastChild()) : nullptr;
               winaccess::ChatMessage m;
               if (element) relay::ParseMessageElement(*element, true, host, m);
           }));

    // pelmo.exe beside 20 open chats: start-up to the window shown, then its idle
    // processor time and memory with monitoring on.
    for (int i = kChats; i < 20; ++i)
        client.command({"customer", "买家" + std::to_string(i), "在吗"});
    wintest::DesktopProgram pelmo;
    pelmo.put("taobaoid", "店铺1");
    pelmo.put("phonenumber", "13800138000");
    pelmo.put("enabledogonstart", "1");
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    if (!pelmo.start()) return 1;
    std::printf("%-46s %8.0f ms\n", "pelmo.exe start-up to main window shown",
                millisecondsSince(start));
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
    Sleep(30000);
    const double busy = cpu() - before;
    const double wall = millisecondsSince(start);
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(pelmo.process(), &memory, sizeof memory);
    std::printf("%-46s %8.2f %%   (%.0f ms of %.0f ms)\n",
                "pelmo.exe idle processor, 20 chats, monitoring", 100.0 * busy / wall, busy, wall);
    std::printf("%-46s %8.1f MB working set, %.1f MB peak\n", "pelmo.exe memory",
                static_cast<double>(memory.WorkingSetSize) / 1048576.0,
                static_cast<double>(memory.PeakWorkingSetSize) / 1048576.0);
    return 0;
}
