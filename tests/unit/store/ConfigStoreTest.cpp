/*
 * Tests ConfigStore, which keeps text values keyed by property type and property name in a SQLite
 * table named config, in db/config.db under the host's program folder. Each test gets a fresh
 * FakeHost and store. The store is either opened explicitly or left to open itself on first use.
 * The test then checks the outcome twice: through the store's own reads and writes, and through
 * RawDb, a separate connection that inspects or tampers with the file as another program would.
 * Errors are compared as StoreError text, which is the SQLite result code followed directly by its
 * message. Tests expect host.boxes to stay empty, so reporting is left to the caller.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "store/ConfigStore.h"
#include "support/FakeHost.h"
#include "support/StoreDamage.h"

namespace pelmo::store {
namespace {

namespace fs = std::filesystem;

// A second connection to the same file, as another program would hold it.
class RawDb {
  public:
    // The path goes through u8string because sqlite3_open takes UTF-8. The open's return code is
    // ignored; each test's later asserts on exec or count show whether the connection works.
    explicit RawDb(const fs::path& file) {
        sqlite3* raw = nullptr;
        const std::u8string name = file.u8string();
        sqlite3_open(reinterpret_cast<const char*>(name.c_str()), &raw);
        // Owned with Closer, so the connection, and any lock it still holds, is released when
        // RawDb leaves scope.
        db_.reset(raw);
    }
    // Returns the bare SQLite result code, which tests compare with SQLITE_OK; no error message is
    // collected.
    int exec(const std::string& sql) {
        return sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr);
    }
    // The clause is pasted into the SQL text, and the default "1" counts every row. Any step
    // result other than a row yields -1, so a bad clause or a missing table shows up as -1 rather
    // than as a count.
    int count(const std::string& where = "1") {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_.get(), ("SELECT COUNT(*) FROM config WHERE " + where).c_str(), -1,
                           &s, nullptr);
        int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
        sqlite3_finalize(s);
        return n;
    }
    // Returns the first column of the first row. It returns "" both when there is no row and when
    // the value is NULL, so callers cannot tell those two apart.
    std::string text(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db_.get(), sql.c_str(), -1, &s, nullptr);
        std::string out;
        if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0)) {
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        sqlite3_finalize(s);
        return out;
    }

  private:
    struct Closer {
        void operator()(sqlite3* db) const { sqlite3_close(db); }
    };
    std::unique_ptr<sqlite3, Closer> db_;
};

// Reads every byte, NULs included, so whole-file comparisons can prove a file was left byte for
// byte as it was. A missing file reads as "".
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Creates the parent folders first, so a test can plant a file before the store has made its db
// folder.
void writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// The error a write reported, as the owner would read it; "" for success.
std::string errorOf(const StoreResult& result) {
    // For a failure, the text joins code and message. For example, SQLITE_BUSY (5) with "database
    // is locked" gives "5database is locked".
    return result ? std::string() : result.error()->text();
}

// Whether the file system refuses writes to an immutable file for this user;
// chattr needs root and a file system that keeps the flag.
bool makeImmutable(const fs::path& path) {
    // The path is single-quoted for the shell, and stderr is discarded. Only a zero exit status,
    // meaning chattr succeeded, counts as true.
    const std::string command = "chattr +i '" + path.string() + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}
void makeMutable(const fs::path& path) {
    const std::string command = "chattr -i '" + path.string() + "' 2>/dev/null";
    // The status is ignored; this only undoes makeImmutable so the test folder can be cleaned up.
    [[maybe_unused]] int rc = std::system(command.c_str());
}

// host is declared before store, so it is constructed first; the store is built from it.
class ConfigStoreTest : public ::testing::Test {
  protected:
    fs::path dbFile() const { return host.programFolder() / "db" / "config.db"; }
    // Opens with the store's default policy. Only some tests pass WhenUnreadable::MoveAside
    // explicitly.
    OpenOutcome open() { return store.OpenConfigDb(host.programFolder()); }

    testing::FakeHost host;
    ConfigStore store{host};
};

// A second ConfigStore on the same folder reads the values back, which proves they reached the
// file rather than staying in memory.
TEST_F(ConfigStoreTest, CreatesTheFolderAndTableAndKeepsValuesAcrossRuns) {
    open();
    ASSERT_TRUE(store.isOpen());
    EXPECT_TRUE(fs::is_regular_file(dbFile()));
    // A key that was never written reads as an empty string, not as an error.
    EXPECT_EQ(store.ReadConfig("taobao", "taobaoid"), "");
    EXPECT_TRUE(store.WriteConfig("taobao", "taobaoid", "shop1"));
    // The integer overload is read back below as its decimal text, "-42".
    EXPECT_TRUE(store.WriteConfig("taobao", "longadlength", std::int64_t{-42}));

    ConfigStore again(host);
    again.OpenConfigDb(host.programFolder());
    EXPECT_EQ(again.ReadConfig("taobao", "taobaoid"), "shop1");
    EXPECT_EQ(again.ReadConfig("taobao", "longadlength"), "-42");
    EXPECT_TRUE(host.boxes.empty());
}

// Each case writes a key, then writes it again under other letter cases of type and name. Reading
// with the first spelling must find the second value.
TEST_F(ConfigStoreTest, KeysMatchWithoutRegardToCaseAndKeepOneRow) {
    open();
    struct Case {
        const char* writtenType;
        const char* written;
        const char* readType;
        const char* read;
    } cases[] = {
        {"taobao", "fetionLocal", "taobao", "fetionlocal"},
        {"taobao", "totalcustomermsg", "taobao", "totalCustomerMsg"},
        {"taobao", "smsposx", "TaoBao", "SMSPosx"},
        {"GLOBAL", "newstyle2", "global", "NEWSTYLE2"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(store.WriteConfig(c.writtenType, c.written, "first"));
        ASSERT_TRUE(store.WriteConfig(c.readType, c.read, "second"));
        EXPECT_EQ(store.ReadConfig(c.writtenType, c.written), "second") << c.written;
    }
    RawDb raw(dbFile());
    // The four cases name four distinct keys, so four rows means each case's two writes collapsed
    // into a single row.
    EXPECT_EQ(raw.count(), 4);
    // A row keeps the letter case of its last writer.
    EXPECT_EQ(raw.text("SELECT propertyName FROM config WHERE propertyValue='second' "
                       "AND propertyName LIKE 'smsposx'"),
              "SMSPosx");
    // Every row's entryName is 'global', even the one whose type was written as "GLOBAL"; type and
    // entryName are separate columns.
    EXPECT_EQ(raw.count("entryName = 'global'"), 4);
}

// The minute's save of the counters rewrites all of them; the file changes only
// where a value did, and a write that changes nothing leaves it as it was.
TEST_F(ConfigStoreTest, WritesOnlyWhatChanged) {
    open();
    ASSERT_TRUE(store.WriteConfigs("taobao", {{"totaltime", "60"}, {"todaytime", "60"}}));
    const std::string before = readFile(dbFile());
    // Rewriting identical values must leave the whole file byte-identical, not just the values.
    EXPECT_TRUE(store.WriteConfigs("taobao", {{"totaltime", "60"}, {"todaytime", "60"}}));
    EXPECT_EQ(readFile(dbFile()), before);

    // Only totaltime differs here, so the file must change, yet the row count stays at two.
    EXPECT_TRUE(store.WriteConfigs("taobao", {{"totaltime", "120"}, {"todaytime", "60"}}));
    EXPECT_NE(readFile(dbFile()), before);
    EXPECT_EQ(store.ReadConfig("taobao", "totaltime"), "120");
    EXPECT_EQ(store.ReadConfig("taobao", "todaytime"), "60");
    RawDb raw(dbFile());
    EXPECT_EQ(raw.count(), 2);
}

// Rows that another writer left doubled, or in another letter case, become the one
// row as written even when the value is the same.
TEST_F(ConfigStoreTest, ASameValueStillFoldsOtherRowsOfTheKey) {
    open();
    RawDb raw(dbFile());
    // Values are positional: entryName, propertyType, propertyName, propertyValue. This plants two
    // identical writelog rows and a phonenumber row with an upper-case type.
    ASSERT_EQ(raw.exec("INSERT INTO config VALUES('global','taobao','writelog','1');"
                       "INSERT INTO config VALUES('global','taobao','writelog','1');"
                       "INSERT INTO config VALUES('global','TAOBAO','phonenumber','139')"),
              SQLITE_OK);
    // The batch's values equal those already stored, yet it must still leave exactly one row per
    // key.
    EXPECT_TRUE(store.WriteConfigs("taobao", {{"writelog", "1"}, {"phonenumber", "139"}}));
    EXPECT_EQ(raw.count("propertyName = 'writelog'"), 1);
    // The surviving phonenumber row carries the lower-case type just written, not the planted
    // "TAOBAO".
    EXPECT_EQ(raw.count("propertyType = 'taobao' AND propertyName = 'phonenumber'"), 1);
    EXPECT_EQ(raw.count(), 2);
}

TEST_F(ConfigStoreTest, StoresAnyValueUnchanged) {
    open();
    // Quotes, SQL text, an embedded NUL, long multi-byte text, CRLF and invalid UTF-8 must all
    // read back byte for byte. The key itself also contains quotes.
    const std::string values[] = {
        "",
        "O'Brien's \"shop\"",
        "x'); DROP TABLE config; --",
        std::string("nul\0inside", 10),
        std::string(10000, 'a') + "中文",
        "line1\r\nline2",
        "\xFF\xFE not UTF-8",
    };
    for (const auto& v : values) {
        ASSERT_TRUE(store.WriteConfig("taobao", "k'ey\"", v));
        EXPECT_EQ(store.ReadConfig("taobao", "k'ey\""), v);
    }
    RawDb raw(dbFile());
    // Every value went to the same key, so one row remains.
    EXPECT_EQ(raw.count(), 1);
}

TEST_F(ConfigStoreTest, NullAndMissingReadAsEmpty) {
    open();
    RawDb raw(dbFile());
    // Plants a row whose value is NULL, which the store itself never writes in these tests.
    ASSERT_EQ(raw.exec("INSERT INTO config VALUES('global','taobao','phonenumber',NULL)"),
              SQLITE_OK);
    EXPECT_EQ(store.ReadConfig("taobao", "phonenumber"), "");
    // QueryValue binds the listed strings to ?1 and up. It separates the cases that ReadConfig
    // merges: a NULL value is an engaged optional with "", no row is nullopt, and a statement that
    // fails to prepare is also nullopt.
    EXPECT_EQ(store.QueryValue("SELECT propertyValue FROM config WHERE propertyName = ?1",
                               {"phonenumber"}),
              std::optional<std::string>(""));
    EXPECT_EQ(
        store.QueryValue("SELECT propertyValue FROM config WHERE propertyName = ?1", {"nothing"}),
        std::nullopt);
    EXPECT_EQ(store.QueryValue("SELECT nonsense FROM", {}), std::nullopt);
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(ConfigStoreTest, FailedStatementReportsNumberAndMessageToTheCaller) {
    open();
    // Code 1 is SQLITE_ERROR, followed directly by the engine's message.
    EXPECT_EQ(errorOf(store.ExecuteSql("INSERT INTO nosuch VALUES(?1)", {"x"})),
              "1no such table: nosuch");
    EXPECT_TRUE(host.boxes.empty()) << "the caller decides how the owner hears of it";
}

// A write whose insertion fails after its deletion ran must not lose the key.
TEST_F(ConfigStoreTest, FailedWriteKeepsThePreviousValue) {
    open();
    ASSERT_TRUE(store.WriteConfig("taobao", "phonenumber", "13800000000"));
    ASSERT_TRUE(store.WriteConfig("taobao", "writelog", "1"));
    RawDb raw(dbFile());
    // These two triggers abort any insert or update that would store 'boom'. The write fails
    // whether the store replaces a row by update or by delete then insert.
    ASSERT_EQ(raw.exec("CREATE TRIGGER refuse BEFORE INSERT ON config WHEN NEW.propertyValue "
                       "= 'boom' BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              SQLITE_OK);
    ASSERT_EQ(raw.exec("CREATE TRIGGER refuseChange BEFORE UPDATE ON config WHEN "
                       "NEW.propertyValue = 'boom' BEGIN SELECT RAISE(ABORT, 'refused'); END"),
              SQLITE_OK);

    // RAISE(ABORT) surfaces as code 19, SQLITE_CONSTRAINT, with the trigger's own message.
    EXPECT_EQ(errorOf(store.WriteConfig("taobao", "phonenumber", "boom")), "19refused");
    EXPECT_EQ(store.ReadConfig("taobao", "phonenumber"), "13800000000");

    // Several keys in one go: all or none.
    EXPECT_FALSE(store.WriteConfigs("taobao", {{"writelog", "0"}, {"phonenumber", "boom"}}));
    EXPECT_EQ(store.ReadConfig("taobao", "writelog"), "1");
    EXPECT_EQ(store.ReadConfig("taobao", "phonenumber"), "13800000000");
    // Still two rows, so the failed batch left no partial or doubled rows behind.
    EXPECT_EQ(raw.count(), 2);

    // The store stays usable.
    EXPECT_TRUE(store.WriteConfig("taobao", "phonenumber", "13900000000"));
    EXPECT_EQ(store.ReadConfig("taobao", "phonenumber"), "13900000000");
}

TEST_F(ConfigStoreTest, LockedFileReportsAndLosesNothing) {
    open();
    ASSERT_TRUE(store.WriteConfig("taobao", "taobaoid", "shop1"));
    RawDb other(dbFile());
    // An exclusive transaction on another connection blocks this store's writes and its reads
    // until COMMIT.
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);

    EXPECT_EQ(errorOf(store.WriteConfig("taobao", "taobaoid", "shop2")), "5database is locked");
    // While locked, ReadConfig returns "", indistinguishable from a missing key. readValue in the
    // next test is the call that tells them apart.
    EXPECT_EQ(store.ReadConfig("taobao", "taobaoid"), "");  // cannot be read meanwhile

    ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    // After COMMIT the old value is intact, and the refused write was not queued and applied
    // later.
    EXPECT_EQ(store.ReadConfig("taobao", "taobaoid"), "shop1");
    EXPECT_TRUE(store.WriteConfig("taobao", "taobaoid", "shop2"));
    EXPECT_EQ(store.ReadConfig("taobao", "taobaoid"), "shop2");
}

// A read that fails is an error, never a value: not while another program holds
// the file past the wait, not from a damaged table; a missing row is no error.
TEST_F(ConfigStoreTest, AFailedReadIsAnErrorAndNoValue) {
    open();
    ASSERT_TRUE(store.WriteConfig("taobao", "totaltime", "100000"));
    // StoredRead carries an optional value and an optional error. A missing row leaves both empty.
    const StoredRead missing = store.readValue("taobao", "nothing");
    EXPECT_EQ(missing.value, std::nullopt);
    EXPECT_EQ(missing.error, std::nullopt);
    // Lookup ignores case here as well: "TotalTime" finds the row stored as "totaltime".
    EXPECT_EQ(store.readValue("taobao", "TotalTime").value, "100000");

    {
        RawDb other(dbFile());
        ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
        const StoredRead locked = store.readValue("taobao", "totaltime");
        EXPECT_EQ(locked.value, std::nullopt);
        ASSERT_TRUE(locked.error);
        // The read must return the lock error rather than an empty value.
        EXPECT_EQ(locked.error->text(), "5database is locked");
        ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    }
    EXPECT_EQ(store.readValue("taobao", "totaltime").value, "100000");

    for (int i = 0; i < 200; ++i)  // the table over several pages
        ASSERT_TRUE(store.WriteConfig("taobao", "k" + std::to_string(i), std::string(100, 'x')));
    ConfigStore damaged{host};
    // The damage leaves the file openable. Only the read that reaches a damaged page must report
    // SQLITE_CORRUPT instead of a value.
    ASSERT_TRUE(testing::damageConfigTable(dbFile()));
    EXPECT_FALSE(damaged.OpenConfigDb(host.programFolder()).error) << "page 1 is whole";
    const StoredRead broken = damaged.readValue("taobao", "totaltime");
    EXPECT_EQ(broken.value, std::nullopt);
    ASSERT_TRUE(broken.error);
    EXPECT_EQ(broken.error->code, SQLITE_CORRUPT);
}

// Another program reading the file for a moment does not fail a save: the write
// waits for it (a little), as it must not wait for a lock held on and on (above).
TEST_F(ConfigStoreTest, AReaderForAMomentDoesNotFailAWrite) {
    open();
    ASSERT_TRUE(store.WriteConfig("taobao", "taobaoid", "shop1"));
    RawDb other(dbFile());
    // A deferred BEGIN takes its shared lock on the first read, so count() below is what makes the
    // other connection a reader.
    ASSERT_EQ(other.exec("BEGIN"), SQLITE_OK);
    ASSERT_EQ(other.count(), 1);  // holds the file for reading
    // Releases the read lock after 60 ms from another thread, while the write on this thread is
    // already waiting.
    std::thread reader([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        other.exec("COMMIT");
    });
    const StoreResult written = store.WriteConfig("taobao", "taobaoid", "shop2");
    reader.join();
    // The write must succeed once the reader finishes, not fail with a busy error.
    EXPECT_EQ(errorOf(written), "");
    EXPECT_EQ(store.ReadConfig("taobao", "taobaoid"), "shop2");
}

TEST_F(ConfigStoreTest, ReadOnlyFileReportsAndLosesNothing) {
    open();
    ASSERT_TRUE(store.WriteConfig("taobao", "taobaoid", "shop1"));
    // Removes write permission. Permissions may not bind the user, for example root, so the file
    // is tested for writability before trying chattr.
    fs::permissions(dbFile(), fs::perms::owner_read | fs::perms::group_read);
    // The && means makeImmutable runs only when the file is still writable after the permission
    // change.
    const bool immutable =
        std::ofstream(dbFile(), std::ios::binary | std::ios::app) && makeImmutable(dbFile());
    if (std::ofstream(dbFile(), std::ios::binary | std::ios::app)) {
        GTEST_SKIP() << "neither permissions nor an immutable flag bind this user";
    }
    ConfigStore readOnly(host);
    const OpenOutcome opened = readOnly.OpenConfigDb(host.programFolder());
    EXPECT_FALSE(opened.error);
    // The store opens such a file read-only instead of failing, so reads keep working.
    EXPECT_TRUE(opened.readOnly);
    EXPECT_EQ(readOnly.ReadConfig("taobao", "taobaoid"), "shop1");
    EXPECT_EQ(errorOf(readOnly.WriteConfig("taobao", "taobaoid", "shop2")),
              "8attempt to write a readonly database");
    EXPECT_EQ(readOnly.ReadConfig("taobao", "taobaoid"), "shop1");
    // Clears the flag only if this test set it.
    if (immutable) makeMutable(dbFile());
}

TEST_F(ConfigStoreTest, SomeoneElsesFileIsNeverChanged) {
    const std::string contents[] = {
        "taobaoid=shop1\r\n",
        "SQLite format 3",                                   // 15 bytes, no NUL
        std::string("\0\1\0\0Standard Jet DB\0\0\0\0", 23),  // an Access file
        std::string("SQLite format 4\0", 16) + std::string(100, 'x'),
    };
    // A fresh host and store per case, each with a planted file that SQLite cannot treat as a
    // database.
    for (const auto& bytes : contents) {
        testing::FakeHost h;
        const fs::path file = h.programFolder() / "db" / "config.db";
        writeFile(file, bytes);
        ConfigStore s(h);
        const OpenOutcome opened = s.OpenConfigDb(h.programFolder());
        EXPECT_FALSE(s.isOpen());
        ASSERT_TRUE(opened.error);
        // Code 26, SQLITE_NOTADB. Under the default policy the file is reported and not moved
        // aside.
        EXPECT_EQ(opened.error->text(), "26file is not a database");
        EXPECT_TRUE(opened.keptAside.empty());
        EXPECT_EQ(s.ReadConfig("taobao", "taobaoid"), "");
        // Writes keep failing with the same error instead of replacing the file.
        EXPECT_EQ(errorOf(s.WriteConfig("taobao", "taobaoid", "shop2")),
                  "26file is not a database");
        EXPECT_EQ(readFile(file), bytes);
        // Exactly one directory entry, so not even a journal was created beside the file.
        EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), {}), 1)
            << "no journal or other file beside it";
    }
}

// The program's own start-up keeps an unreadable file aside, untouched, and
// starts afresh, so saving works again.
TEST_F(ConfigStoreTest, UnreadableFileIsKeptAsideAndAFreshStoreStarted) {
    std::string damaged;
    {
        testing::FakeHost h;
        ConfigStore s(h);
        // No open call precedes this write; the store opens on first use and creates a real file
        // to damage.
        ASSERT_TRUE(s.WriteConfig("taobao", "taobaoid", "shop1"));
        damaged = readFile(h.programFolder() / "db" / "config.db");
    }
    // A valid header over pages that are not SQLite's.
    for (std::size_t i = 100; i < damaged.size(); ++i) damaged[i] = static_cast<char>(0xA5);
    const std::string contents[] = {
        "taobaoid=shop1\r\n",
        std::string("\0\1\0\0Standard Jet DB\0\0\0\0", 23),
        damaged,
    };
    for (const auto& bytes : contents) {
        testing::FakeHost h;
        const fs::path file = h.programFolder() / "db" / "config.db";
        writeFile(file, bytes);
        // Plants a stale journal beside the file, and below, a file already holding the first
        // kept-aside name.
        writeFile(h.programFolder() / "db" / "config.db-journal", "stale journal");
        // A name already taken by an earlier day's find is not overwritten.
        writeFile(h.programFolder() / "db" / "config.db.unreadable-2010-05-06", "earlier");
        ConfigStore s(h);
        // MoveAside renames the unreadable file out of the way and starts a new empty store in its
        // place.
        const OpenOutcome opened = s.OpenConfigDb(h.programFolder(), WhenUnreadable::MoveAside);
        // gtest evaluates the streamed text only when the assertion fails, so error is
        // dereferenced only when it is set.
        EXPECT_FALSE(opened.error) << opened.error->text();
        // The plain name is taken, so the kept file gets the "-2" suffix.
        const fs::path kept = h.programFolder() / "db" / "config.db.unreadable-2010-05-06-2";
        EXPECT_EQ(opened.keptAside, kept);
        EXPECT_EQ(readFile(kept), bytes);
        // SQLite itself settles a journal beside a file it could open.
        if (bytes != damaged) {
            // For files SQLite could not open, the stale journal moves along with the kept file
            // under its name plus "-journal".
            EXPECT_EQ(readFile(fs::path(kept) += "-journal"), "stale journal");
        }
        // In every case no journal is left beside the new store's file.
        EXPECT_FALSE(fs::exists(h.programFolder() / "db" / "config.db-journal"));
        EXPECT_EQ(readFile(h.programFolder() / "db" / "config.db.unreadable-2010-05-06"),
                  "earlier");
        EXPECT_TRUE(s.WriteConfig("taobao", "taobaoid", "shop2"));
        EXPECT_EQ(s.ReadConfig("taobao", "taobaoid"), "shop2");
        EXPECT_TRUE(h.boxes.empty());
    }
}

TEST_F(ConfigStoreTest, FolderInPlaceOfTheFileIsReportedAndLeftAlone) {
    fs::create_directories(dbFile() / "inside");
    const OpenOutcome opened = store.OpenConfigDb(host.programFolder(), WhenUnreadable::MoveAside);
    ASSERT_TRUE(opened.error);
    // Masking with 0xff reduces an extended result code to its primary code, SQLITE_CANTOPEN.
    EXPECT_EQ(opened.error->code & 0xff, SQLITE_CANTOPEN);
    EXPECT_TRUE(opened.keptAside.empty());
    // A directory is reported but never moved aside or emptied.
    EXPECT_TRUE(fs::is_directory(dbFile() / "inside"));
    EXPECT_FALSE(store.WriteConfig("taobao", "taobaoid", "shop1"));
}

TEST_F(ConfigStoreTest, EmptyFileCountsAsNew) {
    // A zero-length file is an empty database to SQLite, so it is used as is and not kept aside.
    writeFile(dbFile(), "");
    open();
    EXPECT_TRUE(store.isOpen());
    EXPECT_TRUE(store.WriteConfig("taobao", "taobaoid", "shop1"));
    EXPECT_EQ(store.ReadConfig("taobao", "taobaoid"), "shop1");
}

TEST_F(ConfigStoreTest, FolderThatCannotBeCreatedMeansEmptyReadsAndReportedWrites) {
    // A plain file named db blocks creating the folder.
    writeFile(host.programFolder() / "db", "a file where the folder should be");
    // Code 14, SQLITE_CANTOPEN.
    EXPECT_EQ(open().error->text(), "14unable to open database file");
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(store.ReadConfig("taobao", "taobaoid"), "");
    EXPECT_EQ(errorOf(store.WriteConfig("taobao", "taobaoid", "shop1")),
              "14unable to open database file");
    // The blocking file keeps its bytes.
    EXPECT_EQ(readFile(host.programFolder() / "db"), "a file where the folder should be");
}

TEST_F(ConfigStoreTest, WorksWithATableMadeElsewhere) {
    writeFile(dbFile(), "");
    {
        RawDb raw(dbFile());
        // Creates the same four columns without any constraint, plus an unrelated table, as
        // another program might.
        ASSERT_EQ(raw.exec("CREATE TABLE other(x); INSERT INTO other VALUES(7);"
                           "CREATE TABLE config(entryName TEXT, propertyType TEXT, "
                           "propertyName TEXT, propertyValue TEXT);"
                           "INSERT INTO config VALUES('global','taobao','fetionLocal','123')"),
                  SQLITE_OK);
    }
    open();
    EXPECT_EQ(store.ReadConfig("TAOBAO", "fetionlocal"), "123");
    EXPECT_TRUE(store.WriteConfig("taobao", "FETIONLOCAL", "456"));
    RawDb raw(dbFile());
    // The mixed-case write replaced the existing row instead of adding one, and the unrelated
    // table keeps its data.
    EXPECT_EQ(raw.count(), 1);
    EXPECT_EQ(raw.text("SELECT x FROM other"), "7");
}

TEST_F(ConfigStoreTest, OpensOnFirstUseWithoutAnExplicitOpen) {
    // No OpenConfigDb call; the write itself creates the folder, the file and the table.
    EXPECT_TRUE(store.WriteConfig("taobao", "taobaoid", "shop1"));
    EXPECT_EQ(store.ReadConfig("taobao", "taobaoid"), "shop1");
    EXPECT_TRUE(fs::is_regular_file(dbFile()));
}

}  // namespace
}  // namespace pelmo::store
