// The cost of one watch pass on a crowded desktop, taken as built (one process snapshot
// per pass) and the literal way (one snapshot per top-level window), and of fetching a
// chat page and walking to its newest message.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "relay/PageReading.h"
#include "simulation/desktop/ChatClient.h"
#include "simulation/desktop/Phone.h"
#include "simulation/desktop/SimDesktop.h"
#include "store/Settings.h"
#include "winaccess/Discovery.h"
#include "winaccess/PageAccess.h"
#include "winaccess/WatchContext.h"

namespace {

using namespace pelmo;
using winaccess::WatchContext;

constexpr int kTopLevelWindows = 1000;
constexpr int kProcesses = 300;
constexpr int kChatWindows = 50;

// 1,000 top-level windows from 300 processes: the chat client with its main window
// and 50 customer chats, the rest spread over 299 other programs.
struct CrowdedDesktop {
    sim::SimDesktop desktop;
    winaccess::WindowModel model;
    store::Settings settings;
    WatchContext ctx{desktop, model, settings, [](std::string_view) {}, {}};

    CrowdedDesktop() {
        settings.taobaoid = "shop1";
        settings.fetionremote = "13800138000@fetion";
        const std::uint32_t client = desktop.startProcess("AliIM.exe");
        const auto main = desktop.createWindow(client, "StandardFrame", "shop1-阿里旺旺2009");
        desktop.createWindow(client, "FixedToolBar", "", main);
        for (int i = 0; i < kChatWindows; ++i) {
            const auto chat = desktop.createWindow(client, "StandardFrame",
                                                   "buyer" + std::to_string(i) + " - shop1");
            desktop.createWindow(client, "RichEditComponent", "", chat);
            desktop.createWindow(client, "Internet Explorer_Server", "", chat);
            desktop.createWindow(client, "RichEditComponent", "", chat);
        }
        std::vector<std::uint32_t> others;
        for (int p = 1; p < kProcesses; ++p) {
            others.push_back(desktop.startProcess("program" + std::to_string(p) + ".exe"));
        }
        for (int i = 1 + kChatWindows; i < kTopLevelWindows; ++i) {
            desktop.createWindow(others[i % others.size()], "Window",
                                 "document " + std::to_string(i) + " - editor");
        }
    }
};

// One snapshot for every window: what a per-window GetProcessName would cost.
void ScanWindowsSnapshotPerWindow(WatchContext& ctx) {
    std::vector<platform::WindowHandle> fetionChats;
    for (auto window : ctx.desktop.topLevelWindows()) {
        winaccess::ClassifyTopWindow(ctx, window, ctx.desktop.processSnapshot(), fetionChats);
    }
}

template <void (*Scan)(WatchContext&)>
void WatchPass(benchmark::State& state) {
    CrowdedDesktop d;
    ++d.model.scanPass;
    Scan(d.ctx);  // first sighting: records and child scans
    if (d.model.chatWindows.size() != kChatWindows) state.SkipWithError("chats not found");
    const int before = d.desktop.snapshotCount();
    for (auto _ : state) {
        ++d.model.scanPass;
        Scan(d.ctx);
        winaccess::SweepClosedWindows(d.ctx);
    }
    if (d.model.chatWindows.size() != kChatWindows) state.SkipWithError("chats lost");
    state.counters["snapshots/pass"] =
        benchmark::Counter(double(d.desktop.snapshotCount() - before) / double(state.iterations()));
}

BENCHMARK(WatchPass<winaccess::ScanWindows>)->Name("WatchPass/OneSnapshotPerPass");
BENCHMARK(WatchPass<ScanWindowsSnapshotPerWindow>)->Name("WatchPass/OneSnapshotPerWindow");

// The newest message element, found the way the relay finds it.
platform::HtmlNodePtr NewestMessage(const platform::HtmlDocument& doc) {
    const auto content = doc.getElementById("content");
    return content ? relay::FindLastMessageElement(content->lastChild()) : nullptr;
}

void FetchPageAndNewestMessage(benchmark::State& state) {
    sim::SimDesktop desktop;
    sim::Phone phone;
    sim::ChatClient client(desktop, phone, "shop1");
    client.login({});
    client.openChat("buyer");
    const auto messages = state.range(0);
    for (int i = 0; i < messages; ++i) {
        client.customerSays("buyer", "第" + std::to_string(i) + "条消息", i + 1 == messages);
    }
    const auto pane = client.chatHistoryPane("buyer");
    for (auto _ : state) {
        auto doc = winaccess::GetHtmlDocument(desktop, pane);
        auto newest = doc ? NewestMessage(*doc) : nullptr;
        if (!newest) state.SkipWithError("no message element");
        benchmark::DoNotOptimize(newest);
    }
}

BENCHMARK(FetchPageAndNewestMessage)->Arg(10)->Arg(10000);

// Keeps each run's CPU time per iteration (steadier than wall time on a shared
// machine) so the two watch passes can be compared.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                perIteration[run.benchmark_name()] = run.GetAdjustedCPUTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> perIteration;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = reporter.perIteration;
    auto built = t.find("WatchPass/OneSnapshotPerPass");
    auto literal = t.find("WatchPass/OneSnapshotPerWindow");
    if (built != t.end() && literal != t.end() && built->second > 0) {
        std::printf("watch pass CPU time, snapshot per window / snapshot per pass: %.1fx\n",
                    literal->second / built->second);
    }
    benchmark::Shutdown();
    return 0;
}
