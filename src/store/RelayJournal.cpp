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

constexpr int kVersion = 1;
constexpr int kBusyWaitMs = 250;
constexpr int kFetionEntriesKept = 500;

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
};

constexpr std::array<std::string_view, 6> kMessageStates = {"queued",   "sending", "forwarded",
                                                            "filtered", "earlier", "unsent"};
constexpr std::array<std::string_view, 5> kReplyStates = {"taken", "typed", "seen", "unseen",
                                                          "dropped"};

template <typename State, std::size_t N>
State stateOf(const std::array<std::string_view, N>& names, std::string_view name, State fallback) {
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<State>(i);
    return fallback;
}

// A prepared statement with its parameters bound; finalized with the object.
class Statement {
  public:
    Statement(sqlite3* db, std::string_view sql, const std::vector<Value>& params = {}) : db_(db) {
        sqlite3_stmt* raw = nullptr;
        if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(raw);
            return;
        }
        handle_.reset(raw);
        for (std::size_t i = 0; i < params.size() && handle_; ++i) {
            const int at = static_cast<int>(i + 1);
            const int rc =
                std::holds_alternative<std::int64_t>(params[i])
                    ? sqlite3_bind_int64(raw, at, std::get<std::int64_t>(params[i]))
                    : sqlite3_bind_text64(raw, at, std::get<std::string>(params[i]).data(),
                                          std::get<std::string>(params[i]).size(), SQLITE_TRANSIENT,
                                          SQLITE_UTF8);
            if (rc != SQLITE_OK) handle_.reset();
        }
    }
    bool ok() const { return handle_ != nullptr; }
    // The next row: true while there is one.
    bool row() {
        if (!handle_) return false;
        rc_ = sqlite3_step(handle_.get());
        return rc_ == SQLITE_ROW;
    }
    // Runs it to its end; the error when it failed.
    std::optional<Error> run() {
        if (!handle_) return Error{sqlite3_errcode(db_), sqlite3_errmsg(db_)};
        while (row()) {
        }
        if (rc_ != SQLITE_DONE) return Error{rc_, sqlite3_errmsg(db_)};
        return std::nullopt;
    }
    std::string text(int column) const {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(handle_.get(), column));
        return t ? std::string(
                       t, static_cast<std::size_t>(sqlite3_column_bytes(handle_.get(), column)))
                 : std::string();
    }
    std::int64_t number(int column) const { return sqlite3_column_int64(handle_.get(), column); }

  private:
    sqlite3* db_;
    StatementHandle handle_;
    int rc_ = SQLITE_OK;
};

std::optional<Error> exec(sqlite3* db, std::string_view sql,
                          const std::vector<Value>& params = {}) {
    return Statement(db, sql, params).run();
}

std::int64_t single(sqlite3* db, std::string_view sql) {
    Statement s(db, sql);
    return s.row() ? s.number(0) : 0;
}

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
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    const int rc =
        sqlite3_open_v2(reinterpret_cast<const char*>(name.c_str()), &raw, flags, nullptr);
    DbHandle handle(raw);
    if (rc != SQLITE_OK) return Error{rc, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)};
    sqlite3_busy_timeout(handle.get(), kBusyWaitMs);
    out = std::move(handle);
    return std::nullopt;
}

}  // namespace

std::string_view MessageStateName(MessageState state) {
    return kMessageStates[static_cast<std::size_t>(state)];
}

std::string_view ReplyStateName(ReplyState state) {
    return kReplyStates[static_cast<std::size_t>(state)];
}

bool JournalChange::empty() const {
    return meta.empty() && anchors.empty() && numbers.empty() && messages.empty() &&
           sends.empty() && replies.empty() && fetionEntries.empty();
}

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
}

struct RelayJournal::Connection {
    DbHandle db;
    bool fresh = false;  // made just now, or held nothing of ours yet
};

RelayJournal::RelayJournal(platform::Host& host) : host_(host) {}

RelayJournal::~RelayJournal() = default;

bool RelayJournal::isOpen() const { return db_ && db_->db; }

std::optional<StoreError> RelayJournal::openFile() {
    db_.reset();
    if (!LooksLikeSqliteOrNew(file_)) return Error{SQLITE_NOTADB, sqlite3_errstr(SQLITE_NOTADB)};
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    auto connection = std::make_unique<Connection>();
    if (auto error = openConnection(file_, true, connection->db)) return error;
    sqlite3* db = connection->db.get();
    // SQLite reads the header only now: a damaged file shows here.
    if (auto error = exec(db, "SELECT count(*) FROM sqlite_master");
        error && IsUnreadableDatabase(error->code)) {
        return error;
    }
    {
        Statement check(db, "PRAGMA quick_check");
        if (check.row() && check.text(0) != "ok") {
            return Error{SQLITE_CORRUPT, "database disk image is malformed"};
        }
    }
    const std::int64_t version = single(db, "PRAGMA user_version");
    const std::int64_t tables = single(db, "SELECT count(*) FROM sqlite_master");
    // Someone else's database under our name is kept aside like a damaged one.
    if (version > kVersion || (version == 0 && tables > 0)) {
        return Error{SQLITE_NOTADB, "relay.db holds no journal of Pelmo"};
    }
    connection->fresh = version == 0;
    // Readers never wait for the writer; every commit is on the disk before it returns.
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=FULL");
    if (connection->fresh) {
        // A read-only file cannot take the tables; the first write reports it.
        Transaction transaction(db);
        bool made = !exec(db, "BEGIN IMMEDIATE");
        for (const char* sql : kSchema) made = made && !exec(db, sql);
        made = made && !exec(db, "PRAGMA user_version = " + std::to_string(kVersion));
        if (made) exec(db, "COMMIT");
    }
    nextMessageId_ = std::max(nextMessageId_, single(db, "SELECT max(id) FROM messages") + 1);
    nextReplyId_ = std::max(nextReplyId_, single(db, "SELECT max(id) FROM replies") + 1);
    nextSendId_ = std::max(nextSendId_, single(db, "SELECT max(id) FROM sends") + 1);
    // A send's id may have been handed out again after its row went: keep them apart.
    nextSendId_ = std::max(nextSendId_, single(db, "SELECT max(sendId) FROM messages") + 1);
    db_ = std::move(connection);
    return std::nullopt;
}

JournalOpening RelayJournal::open(const std::filesystem::path& programFolder) {
    file_ = programFolder / "db" / "relay.db";
    unwritten_ = {};
    JournalOpening opening;
    opening.error = openFile();
    if (opening.error && IsUnreadableDatabase(opening.error->code)) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(file_, ec)) {
            opening.keptAside = MoveAside(file_, DateText(host_.localDate(host_.now())));
            if (!opening.keptAside.empty()) opening.error = openFile();
        }
    }
    if (!isOpen()) return opening;
    sqlite3* db = db_->db.get();
    opening.existed = !db_->fresh;
    {
        Statement running(db, "SELECT value FROM meta WHERE key = 'running'");
        opening.crashed = running.row() && running.text(0) == "1";
    }
    // Old days go; a file that cannot be written keeps them.
    const std::int64_t cutOff = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    (host_.now() - std::chrono::days{kDaysKept}).time_since_epoch())
                                    .count();
    {
        Transaction transaction(db);
        if (!exec(db, "BEGIN IMMEDIATE")) {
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
    if (!isOpen()) return c;
    sqlite3* db = db_->db.get();
    for (Statement s(db, "SELECT key, value FROM meta"); s.row();) c.meta[s.text(0)] = s.text(1);
    for (Statement s(db, "SELECT customer, msgId, sender, sentAt, text, takenAt FROM anchors");
         s.row();) {
        c.anchors.push_back({s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.number(5)});
    }
    for (Statement s(db, "SELECT number, customer, day, usedAt FROM numbers ORDER BY number");
         s.row();) {
        c.numbers.push_back(
            {static_cast<std::int32_t>(s.number(0)), s.text(1), s.text(2), s.number(3)});
    }
    for (Statement s(db, std::string("SELECT ") + kMessageColumns +
                             " FROM messages WHERE state IN ('queued', 'sending') ORDER BY id");
         s.row();) {
        c.waiting.push_back(messageFrom(s));
    }
    for (Statement s(db,
                     "SELECT id, number, channel, text, peerWindow, historyMark, startedAt FROM "
                     "sends ORDER BY id");
         s.row();) {
        c.sends.push_back({s.number(0), static_cast<std::int32_t>(s.number(1)), s.text(2),
                           s.text(3), s.text(4), s.text(5), s.number(6)});
    }
    for (Statement s(db, std::string("SELECT ") + kReplyColumns +
                             " FROM replies WHERE state IN ('taken', 'typed') ORDER BY id");
         s.row();) {
        c.openReplies.push_back(replyFrom(s));
    }
    for (Statement s(db, "SELECT entry FROM fetion_entries ORDER BY takenAt, rowid"); s.row();)
        c.fetionEntries.push_back(s.text(0));
    return c;
}

std::optional<StoreError> RelayJournal::writeNow(const JournalChange& change) {
    sqlite3* db = db_->db.get();
    Transaction transaction(db);
    std::optional<Error> error = exec(db, "BEGIN IMMEDIATE");
    const auto run = [&](std::string_view sql, const std::vector<Value>& params) {
        if (!error) error = exec(db, sql, params);
    };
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
    for (const auto& [id, m] : change.messages) {
        run(std::string("INSERT OR REPLACE INTO messages(") + kMessageColumns +
                ") VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)",
            {m.id, m.day, std::int64_t{m.number}, m.customer, m.msgId, m.sentAt, m.text, m.takenAt,
             std::string(MessageStateName(m.state)), m.forwardedAt, m.channel, m.note, m.sendId});
    }
    for (const auto& [id, s] : change.sends) {
        if (!s) {
            run("DELETE FROM sends WHERE id = ?1", {id});
            continue;
        }
        run("INSERT OR REPLACE INTO sends(id, number, channel, text, peerWindow, historyMark, "
            "startedAt) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)",
            {s->id, std::int64_t{s->number}, s->channel, s->text, s->window, s->historyMark,
             s->startedAt});
    }
    for (const auto& [id, r] : change.replies) {
        run(std::string("INSERT OR REPLACE INTO replies(") + kReplyColumns +
                ") VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
            {r.id, r.day, std::int64_t{r.number}, r.customer, r.text, r.channel, r.takenAt,
             std::string(ReplyStateName(r.state)), r.typedAt, r.seenAt, r.window, r.note});
    }
    for (const auto& [entry, at] : change.fetionEntries) {
        run("INSERT OR REPLACE INTO fetion_entries(entry, takenAt) VALUES(?1, ?2)", {entry, at});
    }
    if (!change.fetionEntries.empty()) {
        run("DELETE FROM fetion_entries WHERE rowid NOT IN (SELECT rowid FROM fetion_entries "
            "ORDER BY takenAt DESC, rowid DESC LIMIT ?1)",
            {std::int64_t{kFetionEntriesKept}});
    }
    if (!error) error = exec(db, "COMMIT");
    return error;
}

StoreResult RelayJournal::write(JournalChange change) {
    unwritten_.merge(std::move(change));
    if (unwritten_.empty()) return {};
    if (!isOpen()) {
        if (file_.empty()) return Error{SQLITE_MISUSE, "the journal was never opened"};
        if (auto error = openFile()) return *error;
    }
    if (auto error = writeNow(unwritten_)) return *error;
    unwritten_ = {};
    return {};
}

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
    if (auto failed = openConnection(file, false, db)) {
        if (error) *error = *failed;
        return std::nullopt;
    }
    DayRecord record;
    Statement messages(
        db.get(),
        std::string("SELECT ") + kMessageColumns + " FROM messages WHERE day = ?1 ORDER BY id",
        {day});
    if (!messages.ok()) {
        if (error) *error = {sqlite3_errcode(db.get()), sqlite3_errmsg(db.get())};
        return std::nullopt;
    }
    while (messages.row()) record.messages.push_back(messageFrom(messages));
    Statement replies(
        db.get(),
        std::string("SELECT ") + kReplyColumns + " FROM replies WHERE day = ?1 ORDER BY id", {day});
    while (replies.row()) record.replies.push_back(replyFrom(replies));
    return record;
}

}  // namespace pelmo::store
