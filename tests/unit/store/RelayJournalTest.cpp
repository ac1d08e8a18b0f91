/*
 * Tests RelayJournal, a SQLite file at db/relay.db under the program folder that keeps the relay's
 * state across a restart. That state covers meta values, anchors, numbers, messages, sends,
 * replies, fetionEntries and answers. Tests fill JournalChange maps keyed by id or text, where a
 * value stores a row and std::nullopt removes it, then pass the batch to write. They check the
 * results through contents(), the JournalOpening returned by open, and ReadDayRecord, which reads
 * one day's rows straight from the file. The message and reply helpers build rows whose fields
 * follow from id, state and day alone, so expected rows can be rebuilt for comparison.
 * OtherConnection stands in for another program that holds locks or changes the file.
 */
#include <gmock/gmock.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "store/RelayJournal.h"
#include "support/FakeHost.h"

namespace pelmo::store {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Returns all bytes, or "" for a missing file, for byte-for-byte comparisons.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Creates parent folders so a file can be planted before the journal exists.
void writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// A second connection to the file, as another program would hold it.
struct OtherConnection {
    // sqlite3_open takes UTF-8, hence u8string; the result code is not checked.
    explicit OtherConnection(const fs::path& file) {
        const std::u8string name = file.u8string();
        sqlite3_open(reinterpret_cast<const char*>(name.c_str()), &db);
    }
    // sqlite3_close on a null handle does nothing, so setting db to nullptr after an early close
    // makes this destructor harmless.
    ~OtherConnection() { sqlite3_close(db); }
    int exec(const std::string& sql) {
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    // Public, so a test can close the connection early and read the file afterwards.
    sqlite3* db = nullptr;
};

// The day, number and customer are fixed. msgId, text and takenAt are derived from id, so rows
// with different ids differ and equal ids rebuild equal rows.
JournalMessage message(std::int64_t id, MessageState state, std::int64_t sendId = 0) {
    JournalMessage m;
    m.id = id;
    m.day = "2010-05-06";
    m.number = 3;
    m.customer = "buyer";
    m.msgId = "m" + std::to_string(id);
    m.sentAt = "2010-5-6 14:03:22";
    m.text = "text" + std::to_string(id);
    m.takenAt = 1273154602000 + id;
    m.state = state;
    m.sendId = sendId;
    return m;
}

// Same pattern for replies. The day can be overridden to test ReadDayRecord's filtering.
JournalReply reply(std::int64_t id, ReplyState state, std::string day = "2010-05-06") {
    JournalReply r;
    r.id = id;
    r.day = std::move(day);
    r.number = 3;
    r.customer = "buyer";
    r.text = "reply" + std::to_string(id);
    r.channel = "sms";
    r.takenAt = 1273154602000 + id;
    r.state = state;
    r.window = "77";
    return r;
}

class RelayJournalTest : public ::testing::Test {
  protected:
    fs::path file() const { return host.programFolder() / "db" / "relay.db"; }
    // Assigning a new instance destroys the old one before open runs, so the old connection no
    // longer holds the file.
    JournalOpening reopen() {
        journal = std::make_unique<RelayJournal>(host);
        return journal->open(host.programFolder());
    }

    testing::FakeHost host;
    // Constructed but not opened; each test calls open or reopen itself.
    std::unique_ptr<RelayJournal> journal = std::make_unique<RelayJournal>(host);
};

TEST_F(RelayJournalTest, KeepsWhatTheRelayNeedsAcrossARestartAndTellsACrashFromAnOrderlyEnd) {
    const JournalOpening first = journal->open(host.programFolder());
    EXPECT_FALSE(first.error);
    // A first open in an empty folder reports neither an existing journal nor a crash.
    EXPECT_FALSE(first.existed);
    EXPECT_FALSE(first.crashed);

    JournalChange change;
    // meta "running" = "1" is left set, because no orderly close follows before the reopen.
    change.meta["running"] = "1";
    change.meta["smsLastId"] = "sms-000007";
    change.anchors["buyer"] =
        JournalAnchor{"buyer", "m9", "buyer", "2010-5-6 14:03:22", "在吗", 1273154602000};
    change.numbers[3] = JournalNumber{3, "buyer", "2010-05-06", 6};
    for (auto state : {MessageState::Queued, MessageState::Forwarded, MessageState::Sending,
                       MessageState::Filtered}) {
        const std::int64_t id = journal->newMessageId();
        // Ids 1 to 4 come from newMessageId. Only the Sending message, id 3, gets sendId 1,
        // matching send 1 below.
        change.messages[id] = message(id, state, state == MessageState::Sending ? 1 : 0);
    }
    change.sends[1] = JournalSend{1, 3, "fetion", "(回复3#内容)buyer:x", "42", "118", 7};
    change.replies[1] = reply(1, ReplyState::Taken);
    change.replies[2] = reply(2, ReplyState::Seen);
    change.replies[3] = reply(3, ReplyState::Typed);
    change.fetionEntries["a 14:00:00\r\nfirst\r\n"] = 1;
    change.fetionEntries["a 14:01:00\r\nsecond\r\n"] = 2;
    change.answers[1] = JournalAnswer{1, "sms", "Pelmo：回复未送出（9号会话不存在）：好的", 5};
    change.answers[2] = JournalAnswer{2, "fetion", "gone", 6};
    ASSERT_TRUE(journal->write(std::move(change)));
    JournalChange sent;
    // Mapping answer 2 to nullopt removes it in a second write.
    sent.answers[2] = std::nullopt;
    ASSERT_TRUE(journal->write(std::move(sent)));

    const JournalOpening crashed = reopen();
    EXPECT_TRUE(crashed.existed);
    // The instance was replaced without closeInOrder, so the reopen counts as a crash.
    EXPECT_TRUE(crashed.crashed) << "still marked as in use";
    const JournalContents c = journal->contents();
    EXPECT_EQ(c.meta.at("smsLastId"), "sms-000007");
    ASSERT_EQ(c.anchors.size(), 1u);
    EXPECT_EQ(c.anchors[0].text, "在吗");
    ASSERT_EQ(c.numbers.size(), 1u);
    EXPECT_EQ(c.numbers[0], (JournalNumber{3, "buyer", "2010-05-06", 6}));
    // The queue: queued and sending messages only, in the order taken.
    ASSERT_EQ(c.waiting.size(), 2u);
    EXPECT_EQ(c.waiting[0], message(1, MessageState::Queued));
    EXPECT_EQ(c.waiting[1], message(3, MessageState::Sending, 1));
    ASSERT_EQ(c.sends.size(), 1u);
    EXPECT_EQ(c.sends[0].historyMark, "118");
    ASSERT_EQ(c.openReplies.size(), 2u);
    EXPECT_EQ(c.openReplies[0], reply(1, ReplyState::Taken));
    EXPECT_EQ(c.openReplies[1], reply(3, ReplyState::Typed));
    EXPECT_THAT(c.fetionEntries,
                ElementsAre("a 14:00:00\r\nfirst\r\n", "a 14:01:00\r\nsecond\r\n"));
    EXPECT_THAT(c.answers, ElementsAre(JournalAnswer{
                               1, "sms", "Pelmo：回复未送出（9号会话不存在）：好的", 5}));
    // Ids go on past those written.
    EXPECT_EQ(journal->newAnswerId(), 2);
    EXPECT_EQ(journal->newMessageId(), 5);
    EXPECT_EQ(journal->newReplyId(), 4);
    EXPECT_EQ(journal->newSendId(), 2);

    ASSERT_TRUE(journal->closeInOrder());
    // After closeInOrder the next open reports no crash.
    EXPECT_FALSE(reopen().crashed);
}

TEST_F(RelayJournalTest, LaterRowsReplaceEarlierOnesAndRemovalsRemove) {
    journal->open(host.programFolder());
    JournalChange first;
    first.numbers[1] = JournalNumber{1, "a", "2010-05-06", 0};
    first.numbers[2] = JournalNumber{2, "b", "2010-05-06", 0};
    first.sends[5] = JournalSend{5, 1, "sms", "x", "", "", 1};
    first.messages[1] = message(1, MessageState::Queued);
    ASSERT_TRUE(journal->write(std::move(first)));

    JournalChange second;
    second.numbers[2] = std::nullopt;
    second.sends[5] = std::nullopt;
    // The same id in a later write replaces the row; number 2 and send 5 are removed outright.
    second.messages[1] = message(1, MessageState::Forwarded);
    ASSERT_TRUE(journal->write(std::move(second)));

    const JournalContents c = journal->contents();
    ASSERT_EQ(c.numbers.size(), 1u);
    EXPECT_EQ(c.numbers[0].customer, "a");
    EXPECT_THAT(c.sends, IsEmpty());
    // Message 1 is Forwarded now, so it leaves the queue. The day record below still holds it.
    EXPECT_THAT(c.waiting, IsEmpty());
    const auto day = ReadDayRecord(host.programFolder(), "2010-05-06");
    ASSERT_TRUE(day);
    ASSERT_EQ(day->messages.size(), 1u);
    EXPECT_EQ(day->messages[0].state, MessageState::Forwarded);
}

// A journal that cannot be written loses nothing: the changes wait, each failure is
// reported to the caller, and the first write that succeeds writes them all.
TEST_F(RelayJournalTest, ChangesThatCouldNotBeWrittenGoWithTheNextWrite) {
    journal->open(host.programFolder());
    OtherConnection other(file());
    // The other connection's exclusive transaction makes every write fail with a busy error.
    ASSERT_EQ(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    JournalChange a;
    a.messages[1] = message(1, MessageState::Queued);
    const StoreResult failed = journal->write(std::move(a));
    ASSERT_FALSE(failed);
    // The low byte of the code is the primary code, SQLITE_BUSY.
    EXPECT_EQ(failed.error()->code & 0xff, SQLITE_BUSY);
    // behind() stays true while changes are held in memory and not yet written.
    EXPECT_TRUE(journal->behind());
    JournalChange b;
    b.messages[2] = message(2, MessageState::Queued);
    EXPECT_FALSE(journal->write(std::move(b)));

    ASSERT_EQ(other.exec("COMMIT"), SQLITE_OK);
    JournalChange c;
    c.messages[1] = message(1, MessageState::Forwarded);
    // This batch names only message 1, yet message 2 from the failed batch is written too. Message
    // 1 takes its newest state, Forwarded.
    ASSERT_TRUE(journal->write(std::move(c)));
    EXPECT_FALSE(journal->behind());
    const auto day = ReadDayRecord(host.programFolder(), "2010-05-06");
    ASSERT_TRUE(day);
    ASSERT_EQ(day->messages.size(), 2u);
    EXPECT_EQ(day->messages[0].state, MessageState::Forwarded);
    EXPECT_EQ(day->messages[1].state, MessageState::Queued);
}

// A journal another program holds as Pelmo starts is not read as an empty one: the
// opening fails and says so, nothing is moved aside, and once it can be read its rows
// are all there and new ids go on past them.
TEST_F(RelayJournalTest, AJournalHeldByAnotherProgramAtOpenIsAnErrorNeverAFreshJournal) {
    journal->open(host.programFolder());
    JournalChange change;
    change.meta["numberDay"] = "2010-05-06";
    change.numbers[0] = JournalNumber{0, "buyer", "2010-05-06", 1};
    change.messages[1] = message(1, MessageState::Queued);
    ASSERT_TRUE(journal->write(std::move(change)));
    // Closes the journal so that only the other connection holds the file.
    journal.reset();

    auto other = std::make_unique<OtherConnection>(file());
    // Exclusive locking mode plus an exclusive transaction keeps the file locked even against
    // readers.
    ASSERT_EQ(other->exec("PRAGMA locking_mode=EXCLUSIVE"), SQLITE_OK);
    ASSERT_EQ(other->exec("BEGIN EXCLUSIVE"), SQLITE_OK);
    const JournalOpening held = reopen();
    ASSERT_TRUE(held.error);
    EXPECT_EQ(held.error->code & 0xff, SQLITE_BUSY) << held.error->text();
    // unread marks an opening that could not read the file. existed is false and nothing is moved
    // aside, so the file is not mistaken for garbage.
    EXPECT_TRUE(held.unread);
    EXPECT_FALSE(held.existed);
    EXPECT_TRUE(held.keptAside.empty());
    EXPECT_THAT(held.contents.waiting, IsEmpty());
    // The failed opening leaves the journal closed rather than running on an empty state.
    EXPECT_FALSE(journal->isOpen());

    other.reset();
    const JournalOpening opened = reopen();
    EXPECT_FALSE(opened.error);
    EXPECT_FALSE(opened.unread);
    EXPECT_TRUE(opened.existed);
    EXPECT_EQ(opened.contents.meta.at("numberDay"), "2010-05-06");
    ASSERT_EQ(opened.contents.numbers.size(), 1u);
    EXPECT_THAT(opened.contents.waiting, ElementsAre(message(1, MessageState::Queued)));
    // Once readable, the rows are all there and message ids continue past 1.
    EXPECT_EQ(journal->newMessageId(), 2);
}

// A row is updated only by its own later states: a new row under an id already taken
// by another fails the write, which keeps both.
TEST_F(RelayJournalTest, NoRowIsEverWrittenOverByAnotherUnderItsId) {
    journal->open(host.programFolder());
    JournalChange first;
    first.messages[1] = message(1, MessageState::Queued);
    first.replies[1] = reply(1, ReplyState::Taken);
    ASSERT_TRUE(journal->write(std::move(first)));

    JournalMessage intruder = message(1, MessageState::Queued);
    intruder.customer = "someone else";
    intruder.text = "other";
    JournalReply otherReply = reply(1, ReplyState::Taken);
    otherReply.text = "other reply";
    for (int row = 0; row < 2; ++row) {
        // A second instance opens the same file alongside the fixture's journal.
        RelayJournal j(host);
        j.open(host.programFolder());
        JournalChange change;
        // Same id and state as the stored row, but different content; row 1 uses this for a
        // message, row 0's counterpart for a reply.
        if (row == 0) change.messages[1] = intruder;
        if (row == 1) change.replies[1] = otherReply;
        const StoreResult written = j.write(std::move(change));
        ASSERT_FALSE(written) << row;
        // The plain code SQLITE_CONSTRAINT. The write fails and keeps its change pending, as
        // behind() shows.
        EXPECT_EQ(written.error()->code, SQLITE_CONSTRAINT);
        EXPECT_TRUE(j.behind());
    }
    const auto day = ReadDayRecord(host.programFolder(), "2010-05-06");
    ASSERT_TRUE(day);
    // The stored rows are unchanged.
    EXPECT_THAT(day->messages, ElementsAre(message(1, MessageState::Queued)));
    EXPECT_THAT(day->replies, ElementsAre(reply(1, ReplyState::Taken)));

    JournalChange later;
    later.messages[1] = message(1, MessageState::Forwarded);
    // A later state of the same message, with the same content, is accepted.
    ASSERT_TRUE(journal->write(std::move(later)));
    EXPECT_THAT(journal->contents().waiting, IsEmpty());
}

// After a downgrade the newer version's journal stays where it is, untouched; what it
// holds is taken up.
TEST_F(RelayJournalTest, ANewerVersionsJournalIsReadAndNeverWritten) {
    journal->open(host.programFolder());
    JournalChange change;
    change.messages[1] = message(1, MessageState::Queued);
    ASSERT_TRUE(journal->write(std::move(change)));
    journal.reset();
    {
        OtherConnection newer(file());
        // A user_version that this journal treats as newer, as opened.newer confirms, plus a table
        // it does not know.
        ASSERT_EQ(newer.exec("PRAGMA user_version = 7"), SQLITE_OK);
        ASSERT_EQ(newer.exec("CREATE TABLE later_things(x)"), SQLITE_OK);
        // The checkpoint moves logged pages into the main file, so the bytes captured next hold
        // the whole database.
        ASSERT_EQ(newer.exec("PRAGMA wal_checkpoint(TRUNCATE)"), SQLITE_OK);
    }
    const std::string before = readFile(file());
    const JournalOpening opened = reopen();
    EXPECT_FALSE(opened.error);
    EXPECT_TRUE(opened.newer);
    EXPECT_TRUE(opened.existed);
    // A newer journal is read, not moved aside.
    EXPECT_TRUE(opened.keptAside.empty());
    EXPECT_THAT(opened.contents.waiting, ElementsAre(message(1, MessageState::Queued)));
    JournalChange later;
    later.messages[1] = message(1, MessageState::Forwarded);
    later.meta["running"] = "1";
    // The write reports success and behind() stays false. Yet the file bytes compared below must
    // be unchanged, so nothing reaches this file.
    EXPECT_TRUE(journal->write(std::move(later)));
    EXPECT_FALSE(journal->behind());
    journal.reset();
    EXPECT_EQ(readFile(file()), before);
    // No kept-aside copy was made either.
    EXPECT_FALSE(fs::exists(host.programFolder() / "db" / "relay.db.unreadable-2010-05-06"));
}

// Garbage, someone else's database and a damaged journal are kept aside untouched; a
// fresh journal takes their place.
TEST_F(RelayJournalTest, AFileThatIsNoJournalOfOursIsKeptAsideAndAFreshOneStarted) {
    std::string damaged;
    {
        testing::FakeHost h;
        {
            RelayJournal j(h);
            j.open(h.programFolder());
            JournalChange change;
            // 199 messages grow the file past its first 4096 bytes, which the assert below
            // confirms before damage starts there.
            for (int i = 1; i < 200; ++i) change.messages[i] = message(i, MessageState::Queued);
            ASSERT_TRUE(j.write(std::move(change)));
        }
        damaged = readFile(h.programFolder() / "db" / "relay.db");
    }
    ASSERT_GT(damaged.size(), 4096u);
    // Keeps the first 4096 bytes and overwrites the rest, so the header is valid but later pages
    // are not.
    for (std::size_t i = 4096; i < damaged.size(); ++i) damaged[i] = static_cast<char>(0xA5);
    std::string foreign;
    {
        testing::FakeHost h;
        fs::create_directories(h.programFolder() / "db");
        OtherConnection db(h.programFolder() / "db" / "relay.db");
        db.exec("CREATE TABLE notes(text)");
        db.exec("INSERT INTO notes VALUES('mine')");
        // Closed before its bytes are copied; nulling db makes the destructor's close a no-op.
        sqlite3_close(db.db);
        db.db = nullptr;
        foreign = readFile(h.programFolder() / "db" / "relay.db");
    }
    // Three cases: plain text, a valid SQLite database with foreign tables, and our own journal
    // damaged.
    for (const std::string& bytes : {std::string("relay=1\r\n"), foreign, damaged}) {
        testing::FakeHost h;
        const fs::path f = h.programFolder() / "db" / "relay.db";
        writeFile(f, bytes);
        RelayJournal j(h);
        const JournalOpening opened = j.open(h.programFolder());
        EXPECT_FALSE(opened.error) << opened.error->text();
        EXPECT_FALSE(opened.existed);
        // Unlike config.db earlier, the first kept-aside name is free here, so no suffix is
        // expected.
        const fs::path kept = h.programFolder() / "db" / "relay.db.unreadable-2010-05-06";
        EXPECT_EQ(opened.keptAside, kept);
        EXPECT_EQ(readFile(kept), bytes);
        JournalChange change;
        change.messages[1] = message(1, MessageState::Queued);
        // The fresh journal in its place takes writes at once.
        EXPECT_TRUE(j.write(std::move(change)));
        EXPECT_EQ(j.contents().waiting.size(), 1u);
    }
}

TEST_F(RelayJournalTest, OldDaysGoButWhatStillWaitsStays) {
    journal->open(host.programFolder());
    JournalChange change;
    change.messages[1] = message(1, MessageState::Forwarded);
    change.messages[2] = message(2, MessageState::Queued);
    change.replies[1] = reply(1, ReplyState::Seen);
    ASSERT_TRUE(journal->write(std::move(change)));
    // Moves the host clock an hour past the number of days the journal keeps. The reopen then
    // drops old rows.
    host.advance(std::chrono::days{RelayJournal::kDaysKept} + std::chrono::hours{1});
    reopen();
    const auto day = ReadDayRecord(host.programFolder(), "2010-05-06");
    ASSERT_TRUE(day);
    ASSERT_EQ(day->messages.size(), 1u);
    // Queued message 2 is still waiting, so it stays. Forwarded message 1 and Seen reply 1 are
    // gone.
    EXPECT_EQ(day->messages[0].id, 2);
    EXPECT_THAT(day->replies, IsEmpty());
}

TEST_F(RelayJournalTest, TheDayRecordHoldsThatDayOnlyAndSaysWhenThereIsNoJournal) {
    StoreError error;
    // With no journal file yet, ReadDayRecord returns nothing and fills the out-parameter with
    // SQLITE_CANTOPEN.
    EXPECT_FALSE(ReadDayRecord(host.programFolder(), "2010-05-06", &error));
    EXPECT_EQ(error.code, SQLITE_CANTOPEN);

    journal->open(host.programFolder());
    JournalChange change;
    // Reply 1 belongs to the previous day, so the requested day's record must leave it out.
    change.replies[1] = reply(1, ReplyState::Seen, "2010-05-05");
    change.replies[2] = reply(2, ReplyState::Dropped);
    ASSERT_TRUE(journal->write(std::move(change)));
    const auto day = ReadDayRecord(host.programFolder(), "2010-05-06");
    ASSERT_TRUE(day);
    ASSERT_EQ(day->replies.size(), 1u);
    // Only reply 2 is listed, even though it is Dropped; the day record filters by day, not by
    // state.
    EXPECT_EQ(day->replies[0].id, 2);
}

}  // namespace
}  // namespace pelmo::store
