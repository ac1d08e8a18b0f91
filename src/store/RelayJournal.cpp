/*
 * Keeps the relay's state in db/relay.db beside the program, through SQLite. open checks the file
 * in openFile (its header, an integrity check, its schema version), makes the tables or adds the
 * newer ones, and works out the next free ids. It then reads every table in one snapshot through
 * readContents and prunes old finished rows. write merges each JournalChange into unwritten_ and
 * applies the whole batch with writeNow in one immediate transaction; a failed batch stays in
 * unwritten_ and goes out with the next write. ReadDayRecord opens its own connection to read one
 * day's messages and replies.
 */
#include "store/RelayJournal.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

#include "store/SqliteFile.h"

namespace pelmo::store {
namespace {

using Error = StoreError;
using Value = std::variant<std::string, std::int64_t>;

// Written as user_version when the tables are made; a file with a greater version opens read-only.
constexpr int kVersion = 1;
// How long a connection waits on a lock held by another before a statement fails as busy.
constexpr int kBusyWaitMs = 250;
// writeNow trims fetion_entries to this many rows, keeping those with the latest takenAt.
constexpr int kFetionEntriesKept = 500;

// Came after the first version: a journal of that version gets it as it opens, and a
// program of that version passes it by.
constexpr const char* kAnswersTable =
    "CREATE TABLE IF NOT EXISTS answers(id INTEGER PRIMARY KEY, channel TEXT, text TEXT, "
    "queuedAt INTEGER)";

// Run in this order inside one BEGIN IMMEDIATE when a journal is fresh, followed by setting
// user_version; the "IF NOT EXISTS" forms let a repeat do no harm.
constexpr const char* kSchema[] = {
    "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT)",
    "CREATE TABLE IF NOT EXISTS anchors(customer TEXT PRIMARY KEY, msgId TEXT, sender TEXT, "
    "sentAt TEXT, text TEXT, takenAt INTEGER)",
    "CREATE TABLE IF NOT EXISTS numbers(number INTEGER PRIMARY KEY, customer TEXT, day TEXT, "
    "usedAt INTEGER)",
    "CREATE TABLE IF NOT EXISTS messages(id INTEGER PRIMARY KEY, day TEXT, number INTEGER, "
    "customer TEXT, msgId TEXT, sentAt TEXT, text TEXT, takenAt INTEGER, state TEXT, "
    "forwardedAt INTEGER, channel TEXT, note TEXT, sendId INTEGER)",
    "CREATE INDEX IF NOT EXISTS messages_day ON messages(day)",
    "CREATE INDEX IF NOT EXISTS messages_state ON messages(state)",
    "CREATE TABLE IF NOT EXISTS sends(id INTEGER PRIMARY KEY, number INTEGER, channel TEXT, "
    "text TEXT, peerWindow TEXT, historyMark TEXT, startedAt INTEGER)",
    "CREATE TABLE IF NOT EXISTS replies(id INTEGER PRIMARY KEY, day TEXT, number INTEGER, "
    "customer TEXT, text TEXT, channel TEXT, takenAt INTEGER, state TEXT, typedAt INTEGER, "
    "seenAt INTEGER, peerWindow TEXT, note TEXT)",
    "CREATE INDEX IF NOT EXISTS replies_day ON replies(day)",
    "CREATE INDEX IF NOT EXISTS replies_state ON replies(state)",
    "CREATE TABLE IF NOT EXISTS fetion_entries(entry TEXT PRIMARY KEY, takenAt INTEGER)",
    kAnswersTable,
};

// Stored as text in messages.state; the order must match MessageState, since stateOf and
// MessageStateName convert by index.
constexpr std::array<std::string_view, 6> kMessageStates = {"queued",   "sending", "forwarded",
                                                            "filtered", "earlier", "unsent"};
// Stored as text in replies.state; the order must match ReplyState for the same reason.
constexpr std::array<std::string_view, 5> kReplyStates = {"taken", "typed", "seen", "unseen",
                                                          "dropped"};

// Maps a stored name back to its enum by its index in names; a name not in the list, such as one a
// newer program wrote, gives the fallback.
template <typename State, std::size_t N>
State stateOf(const std::array<std::string_view, N>& names, std::string_view name, State fallback) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<State>(i);
    return fallback;
}

// A prepared statement with its parameters bound; finalized with the object.
class Statement {
  public:
    // Passing sql's size lets the view be unterminated. If preparing fails, handle_ stays null, so
    // ok() is false and run and ended report the connection's error.
    Statement(sqlite3* db, std::string_view sql, const std::vector<Value>& params = {}) : db_(db) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(raw);
            return;
        }
        handle_.reset(raw);
        // Parameters bind to ?1, ?2 and so on in order. The first bind that fails drops the
        // handle, which also ends the loop.
        for (std::size_t i = 0; i < params.size() && handle_; ++i) {
            const int at = static_cast<int>(i + 1);
            // SQLITE_TRANSIENT makes SQLite copy the text, so params need not outlive the
            // statement.
            const int rc =
                std::holds_alternative<std::int64_t>(params[i])
                    ? sqlite3_bind_int64(raw, at, std::get<std::int64_t>(params[i]))
                    : sqlite3_bind_text64(raw, at, std::get<std::string>(params[i]).data(),
                                          std::get<std::string>(params[i]).size(), SQLITE_TRANSIENT,
                                          SQLITE_UTF8);
            if (rc != SQLITE_OK) handle_.reset();
        }
    }
    // False when preparing or binding failed.
    bool ok() const { return handle_ != nullptr; }
    // The next row: true while there is one.
    bool row() {
        // rc_ keeps the last step's result, so ended and run can tell a clean end (SQLITE_DONE)
        // from an error.
        if (!handle_) return false;
        rc_ = sqlite3_step(handle_.get());
        return rc_ == SQLITE_ROW;
    }
    // Runs it to its end; the error when it failed.
    std::optional<Error> run() {
        // Steps through any rows until the step no longer gives one, so a statement that returns
        // rows still runs to completion.
        if (!handle_) return Error{sqlite3_errcode(db_), sqlite3_errmsg(db_)};
        while (row()) {
        }
        if (rc_ != SQLITE_DONE) return Error{rc_, sqlite3_errmsg(db_)};
        return std::nullopt;
    }
    // After the last row: the error that ended the rows, if any.
    std::optional<Error> ended() const {
        // Meant to be called after row() has returned false.
        if (!handle_) return Error{sqlite3_errcode(db_), sqlite3_errmsg(db_)};
        if (rc_ != SQLITE_DONE) return Error{rc_, sqlite3_errmsg(db_)};
        return std::nullopt;
    }
    // A null column gives the empty text. The length comes from sqlite3_column_bytes, so embedded
    // zero bytes are kept.
    std::string text(int column) const {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(handle_.get(), column));
        return t ? std::string(
                       t, static_cast<std::size_t>(sqlite3_column_bytes(handle_.get(), column)))
                 : std::string();
    }
    // SQLite reads a null as 0.
    std::int64_t number(int column) const { return sqlite3_column_int64(handle_.get(), column); }

  private:
    sqlite3* db_;
    StatementHandle handle_;
    int rc_ = SQLITE_OK;
};

// Prepares, binds, runs to its end and finalizes in one call; the result is the error or nullopt.
std::optional<Error> exec(sqlite3* db, std::string_view sql,
                          const std::vector<Value>& params = {}) {
    return Statement(db, sql, params).run();
}

// The first column of the first row (0 for none); the error when it could not be read.
std::optional<Error> single(sqlite3* db, std::string_view sql, std::int64_t& out) {
    // out is 0 unless a row comes back, so max(id) over an empty table, which is null, also reads
    // as 0.
    Statement s(db, sql);
    out = 0;
    if (s.row()) {
        out = s.number(0);
        return std::nullopt;
    }
    // With no row this is nullopt when the query merely ended, or the error that stopped it.
    return s.ended();
}

// Masks an extended result code to its primary code in the low byte, so extended forms of busy and
// locked count as well.
bool heldElsewhere(int code) {
    return (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
}

// A row written with an id is that row, or new: never another row that has the id.
// Each table's columns that never change after the row is made tell them apart.
std::optional<Error> keepsItsRow(sqlite3* db, std::string_view table, std::int64_t id) {
    // An upsert whose WHERE finds the stored row's fixed columns differ changes nothing. Zero
    // changes after it therefore means the id already belongs to another row.
    if (sqlite3_changes(db) > 0) return std::nullopt;
    return Error{SQLITE_CONSTRAINT, "relay.db: the id " + std::to_string(id) + " of " +
                                        std::string(table) + " belongs to another row"};
}

// Column indexes follow kMessageColumns; an unknown state reads as Queued.
JournalMessage messageFrom(const Statement& s) {
    JournalMessage m;
    m.id = s.number(0);
    m.day = s.text(1);
    m.number = static_cast<std::int32_t>(s.number(2));
    m.customer = s.text(3);
    m.msgId = s.text(4);
    m.sentAt = s.text(5);
    m.text = s.text(6);
    m.takenAt = s.number(7);
    m.state = stateOf(kMessageStates, s.text(8), MessageState::Queued);
    m.forwardedAt = s.number(9);
    m.channel = s.text(10);
    m.note = s.text(11);
    m.sendId = s.number(12);
    return m;
}

// Column indexes follow kReplyColumns; an unknown state reads as Taken.
JournalReply replyFrom(const Statement& s) {
    JournalReply r;
    r.id = s.number(0);
    r.day = s.text(1);
    r.number = static_cast<std::int32_t>(s.number(2));
    r.customer = s.text(3);
    r.text = s.text(4);
    r.channel = s.text(5);
    r.takenAt = s.number(6);
    r.state = stateOf(kReplyStates, s.text(7), ReplyState::Taken);
    r.typedAt = s.number(8);
    r.seenAt = s.number(9);
    r.window = s.text(10);
    r.note = s.text(11);
    return r;
}

constexpr const char* kMessageColumns =
    "id, day, number, customer, msgId, sentAt, text, takenAt, state, forwardedAt, channel, note, "
    "sendId";
constexpr const char* kReplyColumns =
    "id, day, number, customer, text, channel, takenAt, state, typedAt, seenAt, peerWindow, note";

// Opens the file for reading and writing (never creating it) with the waits and
// settings both connections use.
std::optional<Error> openConnection(const std::filesystem::path& file, bool create, DbHandle& out) {
    sqlite3* raw = nullptr;
    const std::u8string name = file.u8string();
    // SQLITE_OPEN_CREATE is added only when create is true; ReadDayRecord passes false.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc =
        sqlite3_open_v2(reinterpret_cast<const char*>(name.c_str()), &raw, flags, nullptr);
    // raw is wrapped before rc is checked. The message comes from raw when SQLite handed one back,
    // otherwise from the code alone.
    DbHandle handle(raw);
    if (rc != SQLITE_OK) return Error{rc, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)};
    sqlite3_busy_timeout(handle.get(), kBusyWaitMs);
    out = std::move(handle);
    return std::nullopt;
}

}  // namespace

// Clamps to the range 0 to kLatest ms since the epoch, so negative or huge stored values give a
// usable time point instead of overflowing the clock's duration.
std::chrono::system_clock::time_point JournalTimePoint(JournalTime t) {
    constexpr JournalTime kLatest = 4102444800000;  // 2100-01-01
    const std::chrono::milliseconds ms{std::clamp<JournalTime>(t, 0, kLatest)};
    return std::chrono::system_clock::time_point{
        std::chrono::duration_cast<std::chrono::system_clock::duration>(ms)};
}

// The state must be one of the listed enum values; the array is indexed without a bounds check.
std::string_view MessageStateName(MessageState state) {
    return kMessageStates[static_cast<std::size_t>(state)];
}

std::string_view ReplyStateName(ReplyState state) {
    return kReplyStates[static_cast<std::size_t>(state)];
}

// True when no table has a pending row; write returns success without touching the file then.
bool JournalChange::empty() const {
    return meta.empty() && anchors.empty() && numbers.empty() && messages.empty() &&
           sends.empty() && replies.empty() && fetionEntries.empty() && answers.empty();
}

// Keys already present take later's value, so the newest change to a row wins. The values in later
// are moved out.
void JournalChange::merge(JournalChange&& later) {
    const auto take = [](auto& into, auto& from) {
        for (auto& [key, value] : from) into.insert_or_assign(key, std::move(value));
    };
    take(meta, later.meta);
    take(anchors, later.anchors);
    take(numbers, later.numbers);
    take(messages, later.messages);
    take(sends, later.sends);
    take(replies, later.replies);
    take(fetionEntries, later.fetionEntries);
    take(answers, later.answers);
}

// fresh is read by open to set JournalOpening::existed, and in openFile it allows the next-id
// queries to fail.
struct RelayJournal::Connection {
    DbHandle db;
    bool fresh = false;  // made just now, or held nothing of ours yet
};

RelayJournal::RelayJournal(platform::Host& host) : host_(host) {}

RelayJournal::~RelayJournal() = default;

bool RelayJournal::isOpen() const { return db_ && db_->db; }

std::optional<StoreError> RelayJournal::openFile() {
    // Each attempt starts closed and writable. openFile is called again after a move aside and
    // whenever write finds the journal closed.
    db_.reset();
    readOnly_ = false;
    // A file that fails LooksLikeSqliteOrNew is rejected as SQLITE_NOTADB before SQLite opens it,
    // so open can move it aside unchanged.
    if (!LooksLikeSqliteOrNew(file_)) return Error{SQLITE_NOTADB, sqlite3_errstr(SQLITE_NOTADB)};
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    auto connection = std::make_unique<Connection>();
    if (auto error = openConnection(file_, true, connection->db)) return error;
    sqlite3* db = connection->db.get();
    // SQLite reads the header only now: a damaged file shows here, and so does one that
    // another program holds. Every read below must succeed: a journal read in part
    // would pass for an empty one, and its rows would be written over.
    std::int64_t tables = 0;
    // Doubles as the first real read. It also gives the table count that tells an empty file from
    // another program's database.
    if (auto error = single(db, "SELECT count(*) FROM sqlite_master", tables)) return error;
    {
        // Any answer other than "ok" is treated as damage. A check that returns no row gives its
        // error, or SQLITE_CORRUPT if it merely ended.
        Statement check(db, "PRAGMA quick_check");
        if (!check.row()) return check.ended().value_or(Error{SQLITE_CORRUPT, "no check"});
        if (check.text(0) != "ok") return Error{SQLITE_CORRUPT, "database disk image is malformed"};
    }
    std::int64_t version = 0;
    if (auto error = single(db, "PRAGMA user_version", version)) return error;
    // Someone else's database under our name is kept aside like a damaged one.
    if (version == 0 && tables > 0)
        return Error{SQLITE_NOTADB, "relay.db holds no journal of Pelmo"};
    // A newer Pelmo's journal is left as it is for that Pelmo: read, never written.
    readOnly_ = version > kVersion;
    // Version 0 here means no tables at all, since version 0 with tables has already returned.
    connection->fresh = version == 0;
    if (!readOnly_) {
        // Readers never wait for the writer; every commit is on the disk before it returns.
        exec(db, "PRAGMA journal_mode=WAL");
        exec(db, "PRAGMA synchronous=FULL");
    }
    if (connection->fresh) {
        // A read-only file cannot take the tables; the first write reports it.
        Transaction transaction(db);
        // made stays true only while each step succeeds. COMMIT is run only if every table and the
        // version were made, so a partial schema is never committed here.
        bool made = !exec(db, "BEGIN IMMEDIATE");
        for (const char* sql : kSchema) made = made && !exec(db, sql);
        made = made && !exec(db, "PRAGMA user_version = " + std::to_string(kVersion));
        if (made) exec(db, "COMMIT");
    } else if (!readOnly_) {
        // An older journal of this version may lack the answers table; it gets it here.
        exec(db, kAnswersTable);
    }
    // Each next id becomes the stored maximum plus one, but never lower than it already was. An
    // empty table reads max as 0, which gives 1. nextSendId_ takes the greater of the two sends
    // queries.
    const std::pair<const char*, std::int64_t*> lastIds[] = {
        {"SELECT max(id) FROM messages", &nextMessageId_},
        {"SELECT max(id) FROM replies", &nextReplyId_},
        {"SELECT max(id) FROM sends", &nextSendId_},
        // A send's id may have been handed out again after its row went: keep them apart.
        {"SELECT max(sendId) FROM messages", &nextSendId_},
        {"SELECT max(id) FROM answers", &nextAnswerId_},
    };
    // Two cases let a failed query through: a fresh journal, whose tables may not exist, and the
    // answers query on a read-only file from a newer program.
    for (const auto& [sql, next] : lastIds) {
        std::int64_t last = 0;
        auto error = single(db, sql, last);
        // A fresh journal that could not take its tables has no rows yet.
        if (error && !connection->fresh &&
            !(readOnly_ && std::string_view(sql).ends_with("answers")))
            return error;
        *next = std::max(*next, last + 1);
    }
    // The connection is kept only after every check passed, so isOpen() is false on every error
    // path.
    db_ = std::move(connection);
    return std::nullopt;
}

JournalOpening RelayJournal::open(const std::filesystem::path& programFolder) {
    // Pending changes and the busy flag from any earlier file are dropped.
    file_ = programFolder / "db" / "relay.db";
    unwritten_ = {};
    heldLastTime_ = false;
    JournalOpening opening;
    std::error_code ec;
    // Read before openFile, which may create the file, so it records whether real content was
    // already there.
    const bool there = std::filesystem::is_regular_file(file_, ec) &&
                       std::filesystem::file_size(file_, ec) > 0 && !ec;
    opening.error = openFile();
    // Only an unreadable file is moved aside. The second openFile runs only when MoveAside
    // returned a new path; that attempt then starts a fresh journal.
    if (opening.error && IsUnreadableDatabase(opening.error->code)) {
        if (std::filesystem::is_regular_file(file_, ec)) {
            opening.keptAside = MoveAside(file_, DateText(host_.localDate(host_.now())));
            if (!opening.keptAside.empty()) opening.error = openFile();
        }
    }
    if (isOpen()) {
        opening.error = readContents(opening.contents);
        // A journal that opened but could not be read in full is closed, so its rows are never
        // written over.
        if (opening.error) db_.reset();
    }
    if (!isOpen()) {
        // What is there and cannot be read is not given up for a fresh journal.
        opening.unread = there && opening.keptAside.empty();
        opening.contents = {};
        readOnly_ = false;
        return opening;
    }
    sqlite3* db = db_->db.get();
    opening.existed = !db_->fresh;
    opening.newer = readOnly_;
    // closeInOrder stores "0"; any stored "1" is taken as a run that did not close in order.
    opening.crashed =
        opening.contents.meta.contains("running") && opening.contents.meta.at("running") == "1";
    // A newer program's journal gets no pruning.
    if (readOnly_) return opening;
    // Old days go; a file that cannot be written keeps them.
    const std::int64_t cutOff = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    (host_.now() - std::chrono::days{kDaysKept}).time_since_epoch())
                                    .count();
    {
        // Errors are ignored: if the write lock cannot be had, or a delete fails, old rows simply
        // stay for now.
        Transaction transaction(db);
        if (!exec(db, "BEGIN IMMEDIATE")) {
            // Rows still waiting to go out are kept however old: queued or sending messages, and
            // taken or typed replies.
            exec(db,
                 "DELETE FROM messages WHERE takenAt < ?1 AND state NOT IN ('queued', 'sending')",
                 {cutOff});
            exec(db, "DELETE FROM replies WHERE takenAt < ?1 AND state NOT IN ('taken', 'typed')",
                 {cutOff});
            exec(db, "DELETE FROM anchors WHERE takenAt < ?1", {cutOff});
            exec(db, "COMMIT");
        }
    }
    return opening;
}

JournalContents RelayJournal::contents() {
    JournalContents c;
    // readContents returns an error when any query fails; that case and a closed journal both give
    // empty contents.
    if (!isOpen() || readContents(c)) return {};
    return c;
}

std::optional<StoreError> RelayJournal::readContents(JournalContents& c) {
    sqlite3* db = db_->db.get();
    // One snapshot of it all; any query that fails fails the whole reading.
    Transaction transaction(db);
    // A plain BEGIN holds one read snapshot across all the SELECTs, so the tables are read as one
    // moment.
    std::optional<Error> error = exec(db, "BEGIN");
    // After the first error every later read is skipped, and that error is returned.
    const auto read = [&](std::string_view sql, const auto& take) {
        if (error) return;
        Statement s(db, sql);
        while (s.row()) take(s);
        error = s.ended();
    };
    read("SELECT key, value FROM meta", [&](Statement& s) { c.meta[s.text(0)] = s.text(1); });
    read("SELECT customer, msgId, sender, sentAt, text, takenAt FROM anchors", [&](Statement& s) {
        c.anchors.push_back({s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.number(5)});
    });
    read("SELECT number, customer, day, usedAt FROM numbers ORDER BY number", [&](Statement& s) {
        c.numbers.push_back(
            {static_cast<std::int32_t>(s.number(0)), s.text(1), s.text(2), s.number(3)});
    });
    // Only messages still waiting are loaded; finished ones are read per day through
    // ReadDayRecord.
    read(std::string("SELECT ") + kMessageColumns +
             " FROM messages WHERE state IN ('queued', 'sending') ORDER BY id",
         [&](Statement& s) { c.waiting.push_back(messageFrom(s)); });
    read(
        "SELECT id, number, channel, text, peerWindow, historyMark, startedAt FROM sends ORDER "
        "BY id",
        [&](Statement& s) {
            c.sends.push_back({s.number(0), static_cast<std::int32_t>(s.number(1)), s.text(2),
                               s.text(3), s.text(4), s.text(5), s.number(6)});
        });
    read(std::string("SELECT ") + kReplyColumns +
             " FROM replies WHERE state IN ('taken', 'typed') ORDER BY id",
         [&](Statement& s) { c.openReplies.push_back(replyFrom(s)); });
    read("SELECT entry FROM fetion_entries ORDER BY takenAt, rowid",
         [&](Statement& s) { c.fetionEntries.push_back(s.text(0)); });
    // A newer journal may keep its answers otherwise: it is read without them.
    const bool hasAnswers = !readOnly_ || [&] {
        Statement s(db, "SELECT 1 FROM sqlite_master WHERE name = 'answers'");
        return s.row();
    }();
    if (hasAnswers) {
        read("SELECT id, channel, text, queuedAt FROM answers ORDER BY id", [&](Statement& s) {
            c.answers.push_back({s.number(0), s.text(1), s.text(2), s.number(3)});
        });
    }
    return error;
}

// BEGIN IMMEDIATE takes the write lock before any change. Once a statement fails, run skips the
// rest, and COMMIT is reached only with no error.
std::optional<StoreError> RelayJournal::writeNow(const JournalChange& change) {
    sqlite3* db = db_->db.get();
    Transaction transaction(db);
    std::optional<Error> error = exec(db, "BEGIN IMMEDIATE");
    const auto run = [&](std::string_view sql, const std::vector<Value>& params) {
        if (!error) error = exec(db, sql, params);
    };
    // Meta entries are always inserted or replaced. For anchors, numbers, sends and answers, an
    // empty optional deletes the row; messages and replies are only ever upserted.
    for (const auto& [key, value] : change.meta) {
        run("INSERT OR REPLACE INTO meta(key, value) VALUES(?1, ?2)", {key, value});
    }
    for (const auto& [customer, a] : change.anchors) {
        if (!a) {
            run("DELETE FROM anchors WHERE customer = ?1", {customer});
            continue;
        }
        run("INSERT OR REPLACE INTO anchors(customer, msgId, sender, sentAt, text, takenAt) "
            "VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
            {a->customer, a->msgId, a->sender, a->sentAt, a->text, a->takenAt});
    }
    for (const auto& [number, n] : change.numbers) {
        if (!n) {
            run("DELETE FROM numbers WHERE number = ?1", {std::int64_t{number}});
            continue;
        }
        run("INSERT OR REPLACE INTO numbers(number, customer, day, usedAt) VALUES(?1, ?2, ?3, ?4)",
            {std::int64_t{n->number}, n->customer, n->day, n->usedAt});
    }
    const auto mine = [&](std::string_view table, std::int64_t id) {
        if (!error) error = keepsItsRow(db, table, id);
    };
    // The update applies only when takenAt, customer and msgId match the stored row. Otherwise
    // mine reports the id as another row's, and the batch fails.
    for (const auto& [id, m] : change.messages) {
        run(std::string("INSERT INTO messages(") + kMessageColumns +
                ") VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13) ON CONFLICT(id) "
                "DO UPDATE SET day = ?2, number = ?3, sentAt = ?6, text = ?7, state = ?9, "
                "forwardedAt = ?10, channel = ?11, note = ?12, sendId = ?13 WHERE takenAt = ?8 "
                "AND customer = ?4 AND msgId = ?5",
            {m.id, m.day, std::int64_t{m.number}, m.customer, m.msgId, m.sentAt, m.text, m.takenAt,
             std::string(MessageStateName(m.state)), m.forwardedAt, m.channel, m.note, m.sendId});
        mine("messages", id);
    }
    for (const auto& [id, s] : change.sends) {
        if (!s) {
            run("DELETE FROM sends WHERE id = ?1", {id});
            continue;
        }
        // A send is matched by its text and startedAt.
        run("INSERT INTO sends(id, number, channel, text, peerWindow, historyMark, startedAt) "
            "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT(id) DO UPDATE SET number = ?2, "
            "channel = ?3, peerWindow = ?5, historyMark = ?6 WHERE text = ?4 AND startedAt = ?7",
            {s->id, std::int64_t{s->number}, s->channel, s->text, s->window, s->historyMark,
             s->startedAt});
        mine("sends", id);
    }
    for (const auto& [id, r] : change.replies) {
        // A reply is matched by its text and takenAt.
        run(std::string("INSERT INTO replies(") + kReplyColumns +
                ") VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12) ON CONFLICT(id) DO "
                "UPDATE SET day = ?2, number = ?3, customer = ?4, channel = ?6, state = ?8, "
                "typedAt = ?9, seenAt = ?10, peerWindow = ?11, note = ?12 WHERE text = ?5 AND "
                "takenAt = ?7",
            {r.id, r.day, std::int64_t{r.number}, r.customer, r.text, r.channel, r.takenAt,
             std::string(ReplyStateName(r.state)), r.typedAt, r.seenAt, r.window, r.note});
        mine("replies", id);
    }
    for (const auto& [id, a] : change.answers) {
        if (!a) {
            run("DELETE FROM answers WHERE id = ?1", {id});
            continue;
        }
        // An answer is matched by its text and queuedAt; only its channel can change.
        run("INSERT INTO answers(id, channel, text, queuedAt) VALUES(?1, ?2, ?3, ?4) ON "
            "CONFLICT(id) DO UPDATE SET channel = ?2 WHERE text = ?3 AND queuedAt = ?4",
            {a->id, a->channel, a->text, a->queuedAt});
        mine("answers", id);
    }
    for (const auto& [entry, at] : change.fetionEntries) {
        run("INSERT OR REPLACE INTO fetion_entries(entry, takenAt) VALUES(?1, ?2)", {entry, at});
    }
    if (!change.fetionEntries.empty()) {
        // Keeps the kFetionEntriesKept newest by takenAt, with rowid breaking ties, so among equal
        // times the rows inserted last are kept.
        run("DELETE FROM fetion_entries WHERE rowid NOT IN (SELECT rowid FROM fetion_entries "
            "ORDER BY takenAt DESC, rowid DESC LIMIT ?1)",
            {std::int64_t{kFetionEntriesKept}});
    }
    if (!error) error = exec(db, "COMMIT");
    return error;
}

StoreResult RelayJournal::write(JournalChange change) {
    // A read-only journal accepts nothing and reports success; the change is not kept.
    if (readOnly_) return {};
    // Merging first means a batch that failed earlier is retried together with this one, and newer
    // values replace older ones.
    unwritten_.merge(std::move(change));
    if (unwritten_.empty()) return {};
    if (!isOpen()) {
        if (file_.empty()) return Error{SQLITE_MISUSE, "the journal was never opened"};
        // A journal that is closed is reopened on each write; the opening error goes back to the
        // caller, and the changes stay pending.
        if (auto error = openFile()) return *error;
        if (readOnly_) {
            // A newer Pelmo made it meanwhile: it is not ours to write.
            unwritten_ = {};
            return Error{SQLITE_READONLY, "relay.db: written by a newer version of Pelmo"};
        }
    }
    sqlite3* db = db_->db.get();
    // After a write that failed on another's lock, the next one does not wait, so repeated writes
    // against a held file fail at once rather than each waiting kBusyWaitMs.
    sqlite3_busy_timeout(db, heldLastTime_ ? 0 : kBusyWaitMs);
    auto error = writeNow(unwritten_);
    heldLastTime_ = error && heldElsewhere(error->code);
    if (error) return *error;
    // Cleared only after a commit, so failed changes are never lost from memory.
    unwritten_ = {};
    return {};
}

// Goes through write, so it also flushes any pending changes, in the same transaction.
StoreResult RelayJournal::closeInOrder() {
    JournalChange change;
    change.meta["running"] = "0";
    return write(std::move(change));
}

std::optional<DayRecord> ReadDayRecord(const std::filesystem::path& programFolder,
                                       const std::string& day, StoreError* error) {
    const std::filesystem::path file = programFolder / "db" / "relay.db";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        if (error) *error = {SQLITE_CANTOPEN, "no journal yet"};
        return std::nullopt;
    }
    DbHandle db;
    // Opened without create and apart from the main connection, so it reads a journal of any
    // state.
    if (auto failed = openConnection(file, false, db)) {
        if (error) *error = *failed;
        return std::nullopt;
    }
    DayRecord record;
    Statement messages(
        db.get(),
        std::string("SELECT ") + kMessageColumns + " FROM messages WHERE day = ?1 ORDER BY id",
        {day});
    // A failed prepare of the messages query returns nullopt, with the connection's error if one
    // was asked for.
    if (!messages.ok()) {
        if (error) *error = {sqlite3_errcode(db.get()), sqlite3_errmsg(db.get())};
        return std::nullopt;
    }
    while (messages.row()) record.messages.push_back(messageFrom(messages));
    Statement replies(
        db.get(),
        std::string("SELECT ") + kReplyColumns + " FROM replies WHERE day = ?1 ORDER BY id", {day});
    while (replies.row()) record.replies.push_back(replyFrom(replies));
    // On success *error is not touched.
    return record;
}

}  // namespace pelmo::store
