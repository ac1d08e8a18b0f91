#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Host.h"

// What the store's two files (the settings and the relay's journal) share: handles
// that close themselves, a transaction that rolls back unless committed, and the
// care for a file that is no database of ours.
namespace pelmo::store {

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;
using StatementHandle = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Rolls back unless committed.
class Transaction {
  public:
    explicit Transaction(sqlite3* db) : db_(db) {}
    ~Transaction() {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

  private:
    sqlite3* db_;
};

// Whether the file may be opened as a database: missing or empty (a new one), or
// starting with SQLite's header. Anything else is no database of ours.
bool LooksLikeSqliteOrNew(const std::filesystem::path& file);

// SQLITE_NOTADB or SQLITE_CORRUPT (with any extended code).
bool IsUnreadableDatabase(int code);

// Renames the file (and a journal SQLite left beside it, which must not be played
// into a fresh file) to a free "<name>.unreadable-<date>[-n]"; the new path, or
// empty when it could not be moved.
std::filesystem::path MoveAside(const std::filesystem::path& file, const std::string& date);

// "YYYY-MM-DD".
std::string DateText(const platform::CivilDate& d);

}  // namespace pelmo::store
