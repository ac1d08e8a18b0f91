#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Host.h"

namespace pelmo::store {

// A failure of the store: SQLite's error number and its message.
struct StoreError {
    int code = 0;
    std::string message;
    // The number followed directly by the message, e.g. "8attempt to write a readonly
    // database".
    std::string text() const { return std::to_string(code) + message; }
    friend bool operator==(const StoreError&, const StoreError&) = default;
};

// What a write did: true when it succeeded, otherwise the error.
class StoreResult {
  public:
    StoreResult() = default;
    StoreResult(StoreError error) : error_(std::move(error)) {}
    explicit operator bool() const { return !error_; }
    const std::optional<StoreError>& error() const { return error_; }

  private:
    std::optional<StoreError> error_;
};

// What opening the store found.
struct OpenOutcome {
    // Set when the store could not be opened: reads then give the empty text and
    // writes fail (each retries the opening first).
    std::optional<StoreError> error;
    // Where a db/config.db that was no readable database was moved; a fresh store
    // was started in its place. Empty when nothing was moved.
    std::filesystem::path keptAside;
    // The file opened, but only for reading: every write will fail.
    bool readOnly = false;
};

// What opening does with an existing file that is no readable database.
enum class WhenUnreadable {
    Leave,      // leave it; the store stays closed
    MoveAside,  // rename it and start a fresh store (the program's own start-up)
};

// One row to write.
struct ConfigEntry {
    std::string propertyType;
    std::string propertyName;
    std::string value;
};

// A read of one stored value: the value (nullopt when there is no row, "" for null),
// or the error when the store could not be read (locked past the wait, damaged,
// not open). A failed read is never a value.
struct StoredRead {
    std::optional<std::string> value;
    std::optional<StoreError> error;
};

// Reading stored values, and nothing else.
class StoredValues {
  public:
    virtual ~StoredValues() = default;
    // The value of the row with that type and key (matched without regard to
    // case); nullopt when there is none or the store cannot be read.
    virtual std::optional<std::string> storedValue(std::string_view propertyType,
                                                   std::string_view propertyName) = 0;
};

// The configuration store: table config(entryName, propertyType, propertyName,
// propertyValue) in db/config.db beside the program. Keys match without regard to
// letter case. readValue tells a failed read from a missing value; ReadConfig and
// storedValue do not, for callers to whom both mean "use the default". Writes report
// their failure to the caller and show nothing: the caller decides how the owner
// hears of it. A file that is not an SQLite database is never
// changed; opening moves it aside.
class ConfigStore : public StoredValues {
  public:
    explicit ConfigStore(platform::Host& host);
    ~ConfigStore() override;
    ConfigStore(const ConfigStore&) = delete;
    ConfigStore& operator=(const ConfigStore&) = delete;

    // Opens (creating when missing) <programFolder>/db/config.db. With MoveAside an
    // existing file that SQLite cannot read as a database is renamed, untouched, to
    // config.db.unreadable-<YYYY-MM-DD> (with -2, -3 … when taken) and a fresh store
    // is started. Never throws.
    OpenOutcome OpenConfigDb(const std::filesystem::path& programFolder,
                             WhenUnreadable unreadable = WhenUnreadable::Leave);
    bool isOpen() const;

    StoredRead readValue(std::string_view propertyType, std::string_view propertyName);
    // The value, or the empty text when there is none, it is null or the read failed.
    std::string ReadConfig(std::string_view propertyType, std::string_view propertyName);
    std::optional<std::string> storedValue(std::string_view propertyType,
                                           std::string_view propertyName) override;
    // Replaces the row in one transaction; on failure the row is as it was.
    StoreResult WriteConfig(std::string_view propertyType, std::string_view propertyName,
                            std::string_view value);
    StoreResult WriteConfig(std::string_view propertyType, std::string_view propertyName,
                            std::int64_t value);
    // Replaces several settings of one type in one transaction: all or none are
    // written.
    StoreResult WriteConfigs(std::string_view propertyType,
                             const std::vector<std::pair<std::string, std::string>>& entries);
    // Replaces rows of any types in one transaction: all or none are written.
    StoreResult WriteConfigs(const std::vector<ConfigEntry>& entries);

    // First field of the first row of a parameterised query; nullopt when there is
    // no row or the query fails, "" for null.
    std::optional<std::string> QueryValue(std::string_view sql,
                                          const std::vector<std::string>& params);
    // Runs a parameterised statement.
    StoreResult ExecuteSql(std::string_view sql, const std::vector<std::string>& params);

  private:
    struct Connection;
    std::filesystem::path folder() const;
    StoredRead query(std::string_view sql, const std::vector<std::string>& params);

    platform::Host& host_;
    std::filesystem::path folder_;
    std::unique_ptr<Connection> db_;
};

}  // namespace pelmo::store
