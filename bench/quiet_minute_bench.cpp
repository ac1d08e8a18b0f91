// What the minute's save of the counters writes to disk while nothing happens:
// monitoring on, no message, so only the three monitoring-time counters move. The
// save is the one the program makes (twelve counters and two dates in one write);
// a counting file layer under SQLite tells the bytes written and the syncs (fsyncs)
// a minute, for db/config.db and its journal together. The counts, not the time,
// are the figure: they do not depend on the machine.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "store/ConfigStore.h"
#include "store/SettingKeys.h"
#include "support/FakeHost.h"

namespace {

using pelmo::store::ConfigStore;

// Counts, over every file SQLite opens through it, the bytes written and the syncs.
struct DiskCount {
    long long bytes = 0;
    long long writes = 0;
    long long syncs = 0;
};
// What the layer hands SQLite as its own data: the system's layer and the tally.
struct Layer {
    sqlite3_vfs vfs;
    sqlite3_vfs* real;
    DiskCount count;
};

struct CountingFile {
    sqlite3_file base;
    sqlite3_file* real;
    DiskCount* count;
};

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<CountingFile*>(f)->real; }

int countingClose(sqlite3_file* f) {
    const int rc = realOf(f)->pMethods ? realOf(f)->pMethods->xClose(realOf(f)) : SQLITE_OK;
    sqlite3_free(realOf(f));
    return rc;
}
int countingRead(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
    return realOf(f)->pMethods->xRead(realOf(f), p, n, at);
}
int countingWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    DiskCount& count = *reinterpret_cast<CountingFile*>(f)->count;
    count.bytes += n;
    ++count.writes;
    return realOf(f)->pMethods->xWrite(realOf(f), p, n, at);
}
int countingTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int countingSync(sqlite3_file* f, int flags) {
    ++reinterpret_cast<CountingFile*>(f)->count->syncs;
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int countingFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int countingLock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xLock(realOf(f), level);
}
int countingUnlock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int countingCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int countingFileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int countingSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int countingDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

// Version 1 of the methods: no shared memory, so no WAL through this layer (the
// store uses a rollback journal).
const sqlite3_io_methods kCountingMethods = {
    1,
    countingClose,
    countingRead,
    countingWrite,
    countingTruncate,
    countingSync,
    countingFileSize,
    countingLock,
    countingUnlock,
    countingCheckReservedLock,
    countingFileControl,
    countingSectorSize,
    countingDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

int countingOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* out) {
    Layer& layer = *static_cast<Layer*>(vfs->pAppData);
    auto* mine = reinterpret_cast<CountingFile*>(file);
    mine->base.pMethods = nullptr;
    mine->count = &layer.count;
    mine->real = static_cast<sqlite3_file*>(sqlite3_malloc(layer.real->szOsFile));
    if (!mine->real) return SQLITE_NOMEM;
    std::memset(mine->real, 0, static_cast<std::size_t>(layer.real->szOsFile));
    const int rc = layer.real->xOpen(layer.real, name, mine->real, flags, out);
    if (rc != SQLITE_OK) {
        sqlite3_free(mine->real);
        return rc;
    }
    mine->base.pMethods = &kCountingMethods;
    return SQLITE_OK;
}

// The system's layer with the files' methods counted; made the default, so the
// store opens through it without knowing. Lives for the whole program.
DiskCount& countingLayer() {
    static Layer* layer = [] {
        auto* made = new Layer{};
        made->real = sqlite3_vfs_find(nullptr);
        made->vfs = *made->real;
        made->vfs.zName = "counting";
        made->vfs.szOsFile = sizeof(CountingFile);
        made->vfs.pAppData = made;
        made->vfs.xOpen = countingOpen;
        sqlite3_vfs_register(&made->vfs, 1);
        return made;
    }();
    return layer->count;
}

// The program's minute save: every counter and both dates.
std::vector<std::pair<std::string, std::string>> minuteSave(int minute) {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& c : pelmo::store::counterKeys()) {
        const bool time = c.field == &pelmo::store::CounterGroup::time;
        entries.emplace_back(std::string(c.key.written), std::to_string(time ? 60 * minute : 7));
    }
    entries.emplace_back("todaydate", "2026-12-18");
    entries.emplace_back("curmonthdate", "2026-12-01");
    return entries;
}

void BM_QuietMinuteSave(benchmark::State& state) {
    DiskCount& count = countingLayer();
    pelmo::testing::FakeHost host;
    ConfigStore store(host);
    store.OpenConfigDb(host.programFolder());
    // The settings a configured program has, and a first save.
    store.WriteConfigs("taobao", {{"taobaoid", "店铺1"},
                                  {"phonenumber", "13800138000"},
                                  {"enabledogonstart", "1"},
                                  {"smsplatform", "0"}});
    int minute = 1;
    bool failed = !store.WriteConfigs("taobao", minuteSave(minute));
    count = {};
    long long saves = 0;
    for (auto _ : state) {
        failed = failed || !store.WriteConfigs("taobao", minuteSave(++minute));
        ++saves;
    }
    if (failed) state.SkipWithError("a write failed");
    const auto perMinute = [&](long long n) {
        return benchmark::Counter(static_cast<double>(n) / static_cast<double>(saves));
    };
    state.counters["bytes_a_minute"] = perMinute(count.bytes);
    state.counters["writes_a_minute"] = perMinute(count.writes);
    state.counters["syncs_a_minute"] = perMinute(count.syncs);
}
BENCHMARK(BM_QuietMinuteSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
