// relay.db as another program or a damaged disk may leave it: a real journal file
// whose rows hold whatever the input gives (any type in any column, any meta key, any
// version), read by the journal as it opens, taken up by the relay at start, written
// to again, and read by the delivery record.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/Host.h"
#include "relay/Recording.h"
#include "relay/RelayContext.h"
#include "relay/Resume.h"
#include "simulation/desktop/SimDesktop.h"
#include "store/RelayJournal.h"
#include "store/Settings.h"
#include "store/UsageCounters.h"
#include "ui/forms/DeliveryRecord.h"
#include "winaccess/WatchContext.h"

namespace {

using namespace pelmo;
namespace fs = std::filesystem;

// Aborting makes the fuzzer record the input as failing.
void check(bool condition) {
    if (!condition) std::abort();
}

// One folder per process id, so parallel fuzz jobs never share a journal. It sits under /dev/shm
// when that exists and in the temporary folder otherwise.
fs::path folderOfThisProcess() {
    std::error_code ec;
    const fs::path shm = "/dev/shm";
    const fs::path base = fs::is_directory(shm, ec) ? shm : fs::temp_directory_path();
    return base / ("pelmo-fuzz-journal-" + std::to_string(::getpid()));
}

// A host on a fixed day; nothing here waits or asks.
class DayHost : public platform::Host {
  public:
    Clock::time_point now() const override {
        return Clock::time_point{std::chrono::milliseconds{1273154602000}};
    }
    // Time of day from the seconds modulo 86400, with no zero padding: 3723 seconds into the day
    // gives "1:2:3". The date part is fixed.
    std::string generalDateTime(Clock::time_point t) const override {
        const auto s = std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch());
        const long day = static_cast<long>(s.count() % 86400);
        return "2010-5-6 " + std::to_string(day / 3600) + ":" + std::to_string(day / 60 % 60) +
               ":" + std::to_string(day % 60);
    }
    std::string shortDate(Clock::time_point) const override { return "2010-5-6"; }
    platform::CivilDate localDate(Clock::time_point) const override { return {2010, 5, 6}; }
    void wait(std::chrono::milliseconds) override {}
    platform::MessageAnswer messageBox(std::string_view, platform::MessageButtons) override {
        return platform::MessageAnswer::No;
    }
    bool openUrl(std::string_view) override { return false; }
    bool runProgram(std::string_view, const std::vector<std::string>&) override { return false; }
    // The journal and the delivery record both look for their files under this per-process folder.
    std::filesystem::path programFolder() const override { return folder; }
    fs::path folder = folderOfThisProcess();
};

// Column counts must match the tables the journal creates. With another count the INSERT fails to
// prepare and that row is skipped.
struct Table {
    const char* name;
    int columns;
};
constexpr Table kTables[] = {
    {"meta", 2},  {"anchors", 6},  {"numbers", 4},        {"messages", 13},
    {"sends", 7}, {"replies", 12}, {"fetion_entries", 2}, {"answers", 4},
};
// The keys the relay reads from meta, so that most rows name one.
constexpr const char* kMetaKeys[] = {
    "running",   "aliveAt",     "readAt",        "startedAt",     "numberDay",      "smsLastId",
    "smsLastAt", "smsLastText", "smsLastSentAt", "smsLastSender", "fetionLastEntry"};
// Known state names, written as text into every column other than meta's key, so state columns
// often hold a value the relay knows.
constexpr const char* kStates[] = {"queued",  "sending", "forwarded", "filtered",
                                   "earlier", "unsent",  "taken",     "typed",
                                   "seen",    "unseen",  "dropped"};

// Each column gets one of seven kinds: null, any 64-bit integer, a small integer from -3 to 40, a
// double, a known name, a blob of up to 32 bytes, or text of up to 64 bytes. Constant names are
// bound SQLITE_STATIC; the local strings are bound SQLITE_TRANSIENT so SQLite copies them before
// they are destroyed at the end of their case, ahead of sqlite3_step.
void bindFuzzed(FuzzedDataProvider& in, sqlite3_stmt* s, int at, const Table& table) {
    switch (in.ConsumeIntegralInRange(0, 6)) {
        case 0:
            sqlite3_bind_null(s, at);
            break;
        case 1:
            sqlite3_bind_int64(s, at, in.ConsumeIntegral<std::int64_t>());
            break;
        case 2:
            sqlite3_bind_int64(s, at, in.ConsumeIntegralInRange<std::int64_t>(-3, 40));
            break;
        case 3:
            sqlite3_bind_double(s, at, in.ConsumeFloatingPoint<double>());
            break;
        case 4:
            // Only the first column of a meta row is a key name.
            if (std::string(table.name) == "meta" && at == 1) {
                sqlite3_bind_text(s, at, in.PickValueInArray(kMetaKeys), -1, SQLITE_STATIC);
            } else {
                sqlite3_bind_text(s, at, in.PickValueInArray(kStates), -1, SQLITE_STATIC);
            }
            break;
        case 5: {
            const std::string bytes = in.ConsumeRandomLengthString(32);
            sqlite3_bind_blob(s, at, bytes.data(), static_cast<int>(bytes.size()),
                              SQLITE_TRANSIENT);
            break;
        }
        default: {
            const std::string text = in.ConsumeRandomLengthString(64);
            sqlite3_bind_text(s, at, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            break;
        }
    }
}

// Fills the journal file with the input's rows.
void writeRows(FuzzedDataProvider& in, const fs::path& file) {
    sqlite3* db = nullptr;
    // sqlite3_close also runs on a failed open, because SQLite can hand back a handle even then.
    if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    // Synchronous writes are off and all rows go in one transaction, so each input costs a single
    // commit.
    sqlite3_exec(db, "PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    // At most 48 rows, and fewer when the input runs out.
    for (int rows = 0; rows < 48 && in.remaining_bytes() > 0; ++rows) {
        const Table& table = in.PickValueInArray(kTables);
        // OR REPLACE lets a row that collides with an existing key replace it instead of failing.
        // For messages the text is "INSERT OR REPLACE INTO messages VALUES(?" followed by 12 ", ?"
        // and ")".
        std::string sql = std::string("INSERT OR REPLACE INTO ") + table.name + " VALUES(?";
        for (int c = 1; c < table.columns; ++c) sql += ", ?";
        sql += ")";
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK) {
            for (int c = 1; c <= table.columns; ++c) bindFuzzed(in, s, c, table);
            // The step's result is ignored: a row SQLite rejects is simply not there.
            sqlite3_step(s);
        }
        sqlite3_finalize(s);
    }
    // One input in eight (0 out of 0 to 7) also sets user_version to 0 to 3, so the journal opens
    // files carrying other schema versions.
    if (in.ConsumeIntegralInRange(0, 7) == 0) {
        sqlite3_exec(
            db,
            ("PRAGMA user_version = " + std::to_string(in.ConsumeIntegralInRange(0, 3))).c_str(),
            nullptr, nullptr, nullptr);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    DayHost host;
    std::error_code ec;
    // Clears what an earlier input left behind.
    fs::remove_all(host.folder, ec);
    {
        store::RelayJournal fresh(host);
        // A fresh journal creates the file and its tables and must open without error. The scope
        // ends it before the rows are written into that file.
        check(!fresh.open(host.folder).error);
    }
    // The day to read the record for is a valid date half the time, and otherwise up to 12
    // arbitrary characters.
    const std::string day = in.ConsumeBool() ? "2010-05-06" : in.ConsumeRandomLengthString(12);
    writeRows(in, host.folder / "db" / "relay.db");

    store::RelayJournal journal(host);
    store::JournalOpening opening = journal.open(host.folder);
    // Whatever the rows hold, opening must never report the journal as unread.
    check(!opening.unread);
    sim::SimDesktop desktop;
    winaccess::WindowModel model;
    store::Settings settings;
    store::UsageCounters counters;
    // The take-up runs as on the program's first pass.
    bool startupPass = true;
    winaccess::WatchContext watch{desktop, model, settings, [](std::string_view) {}, {}};
    relay::RelayState state;
    state.journal = &journal;
    relay::RelayContext ctx{watch, host, counters, startupPass, state};
    const relay::Resumed resumed = relay::Resume(ctx, opening.contents, opening.existed);
    // Resume must queue exactly as many messages as the opened contents list as waiting.
    check(resumed.queued == static_cast<int>(opening.contents.waiting.size()));
    // A write after the take-up, over whatever the rows were.
    store::JournalChange change;
    // When the take-up left any message open, the first one is marked forwarded by SMS; the change
    // is committed even when it is empty.
    if (!state.openMessages.empty()) {
        const std::int64_t id = state.openMessages.begin()->first;
        relay::SetMessages(ctx, {id}, store::MessageState::Forwarded, "sms", "", change);
    }
    relay::Commit(ctx, std::move(change));

    // The record read for the day is turned into a delivery record, which is then discarded.
    const forms::RecordReading reading = forms::ReadRecord(host.folder, day);
    (void)forms::MakeDeliveryRecord(reading, host);
    fs::remove_all(host.folder, ec);
    return 0;
}
