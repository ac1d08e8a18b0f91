// The store's costs on the user-interface thread: the one-minute save of the
// twelve counters (as one transaction, and as twelve single writes of a deletion
// and an insertion each), one ReadConfig, and the reads of a full settings load.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "store/ConfigStore.h"
#include "store/SettingKeys.h"
#include "support/FakeHost.h"

namespace {

using pelmo::store::ConfigStore;

std::vector<std::pair<std::string, std::string>> counterEntries(int round) {
    std::vector<std::pair<std::string, std::string>> entries;
    int i = 0;
    for (const auto& c : pelmo::store::counterKeys()) {
        entries.emplace_back(std::string(c.key.written), std::to_string(round * 60 + ++i));
    }
    return entries;
}

void BM_SaveCountersOneTransaction(benchmark::State& state) {
    pelmo::testing::FakeHost host;
    ConfigStore store(host);
    store.OpenConfigDb(host.programFolder());
    int round = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.WriteConfigs("taobao", counterEntries(++round)));
    }
    if (!host.boxes.empty()) state.SkipWithError("a write failed");
}
BENCHMARK(BM_SaveCountersOneTransaction)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveCountersTwelveWrites(benchmark::State& state) {
    pelmo::testing::FakeHost host;
    ConfigStore store(host);
    store.OpenConfigDb(host.programFolder());
    int round = 0;
    for (auto _ : state) {
        for (const auto& [key, value] : counterEntries(++round)) {
            benchmark::DoNotOptimize(store.WriteConfig("taobao", key, value));
        }
    }
    if (!host.boxes.empty()) state.SkipWithError("a write failed");
}
BENCHMARK(BM_SaveCountersTwelveWrites)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadConfig(benchmark::State& state) {
    pelmo::testing::FakeHost host;
    ConfigStore store(host);
    store.OpenConfigDb(host.programFolder());
    store.WriteConfigs("taobao", counterEntries(1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.ReadConfig("taobao", "totalCustomerMsg"));
    }
}
BENCHMARK(BM_ReadConfig)->Unit(benchmark::kMicrosecond);

// Every key of the table once, as a settings load reads them.
void BM_ReadAllSettings(benchmark::State& state) {
    pelmo::testing::FakeHost host;
    ConfigStore store(host);
    store.OpenConfigDb(host.programFolder());
    store.WriteConfigs("taobao", counterEntries(1));
    for (auto _ : state) {
        for (const auto& key : pelmo::store::allSettingKeys()) {
            benchmark::DoNotOptimize(store.ReadConfig(key.propertyType, key.read));
        }
    }
}
BENCHMARK(BM_ReadAllSettings)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
