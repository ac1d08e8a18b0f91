// The relay's costs on the user-interface thread, on the simulated desktop:
// - one relay tick (ReadAllChats, ReadAllSmsReplies, ReadFetionReplies) with 100
//   open chats whose pages hold 10 or 10,000 messages, with nothing new and with a
//   new message on every page each tick (the catch-up walk stops at the last seen
//   message, so the history's length must not show);
// - the Fetion history check over 100 and 20,000 entries;
// - the virtual time from a customer's message appearing to its text being written
//   into the SMS window's message box, over every phase of the relay and forwarding
//   timers (500 ms and 10,000 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "html/HtmlPage.h"
#include "relay/Forwarding.h"
#include "relay/RelayContext.h"
#include "relay/RelayTick.h"
#include "relay/ReplyIntake.h"
#include "simulation/desktop/ChatClient.h"
#include "simulation/desktop/Phone.h"
#include "simulation/desktop/SimDesktop.h"
#include "store/Settings.h"
#include "store/UsageCounters.h"
#include "support/FakeHost.h"
#include "winaccess/Discovery.h"
#include "winaccess/WatchContext.h"

namespace {

using namespace pelmo;
using namespace std::chrono_literals;

std::string messageMarkup(int n) {
    const std::string id = std::to_string(n);
    return "<div id=\"msgelement\"><div class=\"msghead\"><span id=\"sendername\">someone</span> "
           "<span id=\"msgtime\">(14:03:22)</span></div><div id=\"msgcontent\"><div msgid=\"m" +
           id + "\">message number " + id + "</div></div></div>";
}

// The relay with its context over a simulated desktop.
struct Rig {
    Rig() {
        settings.taobaoid = "shop1";
        settings.phonenumber = "13800000000";
        settings.fetionremote = "13800138000";
        host.onWait = [this](std::chrono::milliseconds d) { desktop.advance(d); };
    }
    // Customer text waits in the relay.
    bool queued() {
        const relay::ChatRecord* r = state.chat(0);
        return r != nullptr && !r->pendingText.empty();
    }
    void watchPass() {
        ++model.scanPass;
        winaccess::ScanWindows(watch);
        winaccess::SweepClosedWindows(watch);
    }

    testing::FakeHost host;
    sim::SimDesktop desktop;
    sim::Phone phone;
    sim::ChatClient client{desktop, phone, "shop1"};
    sim::Fetion fetion{desktop, phone, "pelmo-local", "13800138000"};
    winaccess::WindowModel model;
    store::Settings settings;
    store::UsageCounters counters;
    bool startupPass = false;
    int statusLines = 0;
    winaccess::WatchContext watch{
        desktop, model, settings, [this](std::string_view) { ++statusLines; }, {}};
    relay::RelayState state;
    relay::RelayContext ctx{watch, host, counters, startupPass, state};
};

// 100 chats sharing one page of the given length (one page keeps the set-up small;
// every chat still fetches and walks it on its own), the SMS window and Fetion open.
void BM_RelayTick(benchmark::State& state) {
    const int historyLength = static_cast<int>(state.range(0));
    const bool newEachTick = state.range(1) != 0;
    Rig rig;
    rig.client.login({});
    rig.client.openSmsWindow();
    rig.fetion.login();
    rig.fetion.openChat();
    std::string content;
    for (int i = 0; i < historyLength; ++i) content += messageMarkup(i);
    std::shared_ptr<html::HtmlPage> page = html::HtmlPage::fromString(
        "<html><body><div id=\"content\">" + content + "</div></body></html>");
    for (int c = 0; c < 100; ++c) rig.client.openChat("buyer" + std::to_string(c));
    rig.watchPass();
    if (rig.model.chatWindows.size() != 100) state.SkipWithError("chats not found");
    for (const auto& chat : rig.model.chatWindows) rig.desktop.attachPage(chat.historyPane, page);
    relay::RelayTick(rig.ctx, true);  // first read: every chat remembers the newest
    rig.statusLines = 0;

    int next = historyLength;
    for (auto _ : state) {
        if (newEachTick) {
            state.PauseTiming();
            page->appendFragment("content", messageMarkup(next++));
            state.ResumeTiming();
        }
        relay::RelayTick(rig.ctx, true);
    }
    state.counters["status_lines_per_tick"] =
        benchmark::Counter(rig.statusLines, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RelayTick)
    ->ArgNames({"history", "new_each_tick"})
    ->Args({10, 0})
    ->Args({10000, 0})
    ->Args({10, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);

// The Fetion path over a long history: the history box holds 100 or 20,000 entries;
// each tick either finds nothing new or one new entry from the phone (a text that is
// no reply, so nothing is typed). The box's length is compared before its text is
// read, so a tick with nothing new must not grow with the history.
void BM_FetionHistory(benchmark::State& state) {
    const int entries = static_cast<int>(state.range(0));
    const bool newEachTick = state.range(1) != 0;
    Rig rig;
    rig.client.login({});
    rig.fetion.login();
    rig.fetion.openChat();
    const auto box = rig.fetion.historyBox();
    std::string history;
    for (int i = 0; i < entries; ++i) {
        history += (i % 2 ? "pelmo-local" : "13800138000");
        history += " 09:00:00\r\n(回复" + std::to_string(i) + "#内容)buyer:第" + std::to_string(i) +
                   "条消息\r\n";
    }
    rig.desktop.setText(box, history);
    rig.watchPass();
    relay::ReadFetionReplies(rig.ctx);  // the window's first read
    std::int64_t taken = 0;
    for (auto _ : state) {
        if (newEachTick) {
            state.PauseTiming();
            history += "13800138000 14:03:22\r\n好的" + std::to_string(taken) + "\r\n";
            rig.desktop.setText(box, history);
            state.ResumeTiming();
        }
        relay::ReadFetionReplies(rig.ctx);
        if (newEachTick) ++taken;
    }
    state.counters["entries_per_cpu_second"] =
        benchmark::Counter(static_cast<double>(taken), benchmark::Counter::kIsRate);
    state.counters["replies_counted"] = rig.counters.total.responseMsg;
}
BENCHMARK(BM_FetionHistory)
    ->ArgNames({"entries", "new_each_tick"})
    ->Args({100, 0})
    ->Args({20000, 0})
    ->Args({100, 1})
    ->Args({20000, 1})
    ->Unit(benchmark::kMicrosecond);

// The timers as the application runs them: the relay tick every 500 ms, forwarding
// every 10,000 ms (both counted from start-up). A customer writes at every phase of
// the 10-second cycle, in steps of 100 ms and 50 ms off the timers' beats; the figure
// is the virtual time until ForwardQueue has written the text into the SMS box.
void BM_MessageToSmsBox(benchmark::State& state) {
    std::vector<long> latencies;
    for (auto _ : state) {
        latencies.clear();
        for (int phase = 0; phase < 10000; phase += 100) {
            Rig rig;
            rig.client.login({});
            rig.client.openSmsWindow();
            rig.client.openChat("buyer1");
            rig.watchPass();
            const auto start = rig.desktop.elapsed();
            long appearedAt = -1;
            long writtenAt = -1;
            for (long t = 50; t <= 30000 && writtenAt < 0; t += 50) {
                rig.desktop.advance(50ms);
                const long now = (rig.desktop.elapsed() - start).count();
                if (appearedAt < 0 && now >= phase + 50) {
                    rig.client.customerSays("buyer1", "hello");
                    appearedAt = now;
                }
                if (now % 500 == 0) relay::RelayTick(rig.ctx, true);
                if (now % 10000 == 0) {
                    const bool waiting = rig.queued();
                    relay::ForwardQueue(rig.ctx);
                    if (waiting && !rig.queued()) {
                        writtenAt = (rig.desktop.elapsed() - start).count();
                    }
                }
            }
            latencies.push_back(writtenAt - appearedAt);
        }
    }
    std::sort(latencies.begin(), latencies.end());
    double sum = 0;
    for (long l : latencies) sum += static_cast<double>(l);
    state.counters["virtual_ms_min"] = static_cast<double>(latencies.front());
    state.counters["virtual_ms_mean"] = sum / static_cast<double>(latencies.size());
    state.counters["virtual_ms_max"] = static_cast<double>(latencies.back());
    state.counters["relay_ticks_max"] = static_cast<double>(latencies.back()) / 500.0;
}
BENCHMARK(BM_MessageToSmsBox)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
