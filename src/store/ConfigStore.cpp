#include "store/ConfigStore.h"

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "store/SqliteFile.h"

namespace pelmo::store {
namespace {

using Error = StoreError;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS config(entryName TEXT COLLATE NOCASE, "
    "propertyType TEXT COLLATE NOCASE, propertyName TEXT COLLATE NOCASE, propertyValue TEXT)";
constexpr const char* kCreateIndex =
    "CREATE INDEX IF NOT EXISTS config_key ON config(propertyName, propertyType)";
// The collation is named in the statements too, so a table made elsewhere without
// it still matches keys without regard to case.
constexpr const char* kSelect =
    "SELECT propertyValue FROM config WHERE propertyName = ?2 COLLATE NOCASE "
    "AND propertyType = ?1 COLLATE NOCASE AND entryName = 'global' COLLATE NOCASE";
constexpr const char* kDelete =
    "DELETE FROM config WHERE propertyName = ?2 COLLATE NOCASE "
    "AND propertyType = ?1 COLLATE NOCASE AND entryName = 'global' COLLATE NOCASE";
// The rows a write replaces, to tell whether it changes anything.
constexpr const char* kCurrent =
    "SELECT rowid, propertyType, propertyName, propertyValue FROM config "
    "WHERE propertyName = ?2 COLLATE NOCASE AND propertyType = ?1 COLLATE NOCASE "
    "AND entryName = 'global' COLLATE NOCASE LIMIT 2";
constexpr const char* kUpdate =
    "UPDATE config SET propertyValue = ?2 WHERE rowid = CAST(?1 AS INTEGER)";
constexpr const char* kInsert =
    "INSERT INTO config(entryName, propertyType, propertyName, propertyValue) "
    "VALUES('global', ?1, ?2, ?3)";

}  // namespace

struct ConfigStore::Connection {
    DbHandle db;  // declared first: closed after the statements are finalized
    std::unordered_map<std::string, StatementHandle> statements;
    std::filesystem::path file;

    void close() {
        statements.clear();
        db.reset();
    }

    static constexpr int kBusyWaitMs = 250;

    // Opens the file; an existing file that is no readable database is refused
    // with SQLITE_NOTADB and left as it is.
    std::optional<Error> open() {
        if (!LooksLikeSqliteOrNew(file)) {
            return Error{SQLITE_NOTADB, sqlite3_errstr(SQLITE_NOTADB)};
        }
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        sqlite3* raw = nullptr;
        const std::u8string name = file.u8string();
        int rc = sqlite3_open_v2(reinterpret_cast<const char*>(name.c_str()), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        DbHandle handle(raw);
        if (rc != SQLITE_OK) {
            Error error{rc, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)};
            return error;
        }
        // Another program reading the file (an SQLite tool, a backup) holds it for
        // moments; a write waits that long for it rather than fail.
        sqlite3_busy_timeout(handle.get(), kBusyWaitMs);
        // SQLite reads the header only now: a damaged file shows here.
        rc = sqlite3_exec(handle.get(), "SELECT count(*) FROM sqlite_master", nullptr, nullptr,
                          nullptr);
        if (IsUnreadableDatabase(rc)) return Error{rc, sqlite3_errmsg(handle.get())};
        // A read-only or locked file cannot take the table; reads and writes then
        // report for themselves.
        sqlite3_exec(handle.get(), kCreateTable, nullptr, nullptr, nullptr);
        sqlite3_exec(handle.get(), kCreateIndex, nullptr, nullptr, nullptr);
        db = std::move(handle);
        return std::nullopt;
    }

    // Opens on first use, and again after a failed open so that a store that has
    // become usable is picked up; the error when it cannot be opened.
    std::optional<Error> ensureOpen(const std::filesystem::path& programFolder) {
        if (db) return std::nullopt;
        if (file.empty()) file = programFolder / "db" / "config.db";
        return open();
    }

    Error lastError() const { return {sqlite3_errcode(db.get()), sqlite3_errmsg(db.get())}; }

    // A prepared statement with the parameters bound, reset for reuse; nullptr on error.
    sqlite3_stmt* prepare(std::string_view sql, const std::vector<std::string>& params) {
        std::string key(sql);
        auto it = statements.find(key);
        if (it == statements.end()) {
            sqlite3_stmt* raw = nullptr;
            if (sqlite3_prepare_v2(db.get(), key.c_str(), static_cast<int>(key.size()), &raw,
                                   nullptr) != SQLITE_OK ||
                raw == nullptr) {
                sqlite3_finalize(raw);
                return nullptr;
            }
            it = statements.emplace(std::move(key), StatementHandle(raw)).first;
        }
        sqlite3_stmt* statement = it->second.get();
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (sqlite3_bind_text64(statement, static_cast<int>(i + 1), params[i].data(),
                                    params[i].size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK) {
                return nullptr;
            }
        }
        return statement;
    }

    // What writing the entry needs: nothing when its one row holds it already as
    // written, a change of the value in place when only that differs (one page of
    // the file), otherwise the rows replaced.
    enum class Write { Nothing, Value, Row };
    struct Need {
        Write write = Write::Row;
        std::string rowid;
        std::optional<Error> error;
    };
    Need need(const ConfigEntry& e) {
        Need result;
        sqlite3_stmt* statement = prepare(kCurrent, {e.propertyType, e.propertyName});
        if (!statement) {
            result.error = lastError();
            return result;
        }
        const auto column = [&](int i) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
            return text ? std::optional<std::string_view>(std::string_view(
                              text, static_cast<std::size_t>(sqlite3_column_bytes(statement, i))))
                        : std::nullopt;
        };
        int rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW && column(1) == e.propertyType && column(2) == e.propertyName) {
            const bool same = column(3) == e.value;
            result.rowid = std::to_string(sqlite3_column_int64(statement, 0));
            rc = sqlite3_step(statement);
            // A second row (written elsewhere) is folded into one by replacing them.
            if (rc == SQLITE_DONE) result.write = same ? Write::Nothing : Write::Value;
        } else if (rc == SQLITE_ROW) {
            rc = SQLITE_DONE;
        }
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) result.error = lastError();
        sqlite3_reset(statement);
        return result;
    }

    // Runs a statement to its end; the error when it fails.
    std::optional<Error> run(std::string_view sql, const std::vector<std::string>& params) {
        sqlite3_stmt* statement = prepare(sql, params);
        if (!statement) return lastError();
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        }
        std::optional<Error> error;
        if (rc != SQLITE_DONE) error = Error{rc, sqlite3_errmsg(db.get())};
        sqlite3_reset(statement);
        return error;
    }
};

ConfigStore::ConfigStore(platform::Host& host) : host_(host), db_(std::make_unique<Connection>()) {}

ConfigStore::~ConfigStore() = default;

OpenOutcome ConfigStore::OpenConfigDb(const std::filesystem::path& programFolder,
                                      WhenUnreadable unreadable) {
    folder_ = programFolder;
    db_->close();
    db_->file = programFolder / "db" / "config.db";
    OpenOutcome outcome;
    outcome.error = db_->open();
    if (outcome.error && IsUnreadableDatabase(outcome.error->code) &&
        unreadable == WhenUnreadable::MoveAside) {
        // Someone else's or a damaged file would refuse every save for ever; keep it
        // for the owner and start afresh.
        std::error_code ec;
        if (std::filesystem::is_regular_file(db_->file, ec)) {
            outcome.keptAside = MoveAside(db_->file, DateText(host_.localDate(host_.now())));
            if (!outcome.keptAside.empty()) outcome.error = db_->open();
        }
    }
    outcome.readOnly = db_->db && sqlite3_db_readonly(db_->db.get(), "main") == 1;
    return outcome;
}

std::filesystem::path ConfigStore::folder() const {
    return folder_.empty() ? host_.programFolder() : folder_;
}

bool ConfigStore::isOpen() const { return db_->db != nullptr; }

StoredRead ConfigStore::query(std::string_view sql, const std::vector<std::string>& params) {
    StoredRead read;
    if ((read.error = db_->ensureOpen(folder()))) return read;
    sqlite3_stmt* statement = db_->prepare(sql, params);
    if (!statement) {
        read.error = db_->lastError();
        return read;
    }
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_count(statement) > 0) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            const int bytes = sqlite3_column_bytes(statement, 0);
            read.value = text ? std::string(text, static_cast<std::size_t>(bytes)) : std::string();
        }
    } else if (rc != SQLITE_DONE) {
        read.error = Error{rc, sqlite3_errmsg(db_->db.get())};
    }
    sqlite3_reset(statement);
    return read;
}

std::optional<std::string> ConfigStore::QueryValue(std::string_view sql,
                                                   const std::vector<std::string>& params) {
    return query(sql, params).value;
}

StoreResult ConfigStore::ExecuteSql(std::string_view sql, const std::vector<std::string>& params) {
    std::optional<Error> error = db_->ensureOpen(folder());
    if (!error) error = db_->run(sql, params);
    if (error) return *error;
    return {};
}

StoredRead ConfigStore::readValue(std::string_view propertyType, std::string_view propertyName) {
    return query(kSelect, {std::string(propertyType), std::string(propertyName)});
}

std::string ConfigStore::ReadConfig(std::string_view propertyType, std::string_view propertyName) {
    return readValue(propertyType, propertyName).value.value_or(std::string());
}

std::optional<std::string> ConfigStore::storedValue(std::string_view propertyType,
                                                    std::string_view propertyName) {
    return readValue(propertyType, propertyName).value;
}

StoreResult ConfigStore::WriteConfig(std::string_view propertyType, std::string_view propertyName,
                                     std::string_view value) {
    return WriteConfigs(propertyType, {{std::string(propertyName), std::string(value)}});
}

StoreResult ConfigStore::WriteConfig(std::string_view propertyType, std::string_view propertyName,
                                     std::int64_t value) {
    return WriteConfig(propertyType, propertyName, std::string_view(std::to_string(value)));
}

StoreResult ConfigStore::WriteConfigs(
    std::string_view propertyType,
    const std::vector<std::pair<std::string, std::string>>& entries) {
    std::vector<ConfigEntry> rows;
    rows.reserve(entries.size());
    for (const auto& [name, value] : entries) {
        rows.push_back({std::string(propertyType), name, value});
    }
    return WriteConfigs(rows);
}

StoreResult ConfigStore::WriteConfigs(const std::vector<ConfigEntry>& entries) {
    std::optional<Error> error = db_->ensureOpen(folder());
    if (!error) {
        // The deletion and the insertion stand or fall together, so a failure part
        // way never leaves a key missing.
        Transaction transaction(db_->db.get());
        error = db_->run("BEGIN IMMEDIATE", {});
        for (std::size_t i = 0; !error && i < entries.size(); ++i) {
            const ConfigEntry& e = entries[i];
            Connection::Need need = db_->need(e);
            if ((error = need.error)) break;
            if (need.write == Connection::Write::Value) {
                error = db_->run(kUpdate, {need.rowid, e.value});
            } else if (need.write == Connection::Write::Row) {
                error = db_->run(kDelete, {e.propertyType, e.propertyName});
                if (!error) error = db_->run(kInsert, {e.propertyType, e.propertyName, e.value});
            }
        }
        if (!error) error = db_->run("COMMIT", {});
    }
    if (error) return *error;
    return {};
}

}  // namespace pelmo::store
