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

struct sqlite3;

namespace pelmo::store {

// The configuration store: table config(entryName, propertyType, propertyName,
// propertyValue) in db/config.db beside the program. Keys match without regard to
// letter case. Reads never fail (empty text stands for missing, null or any error);
// a failed write shows SQLite's error number followed directly by its message in a
// message box. A file that is not an SQLite database is never changed.
class ConfigStore {
public:
    explicit ConfigStore(platform::Host& host);
    ~ConfigStore();
    ConfigStore(const ConfigStore&) = delete;
    ConfigStore& operator=(const ConfigStore&) = delete;

    // Opens (creating when missing) <programFolder>/db/config.db. Failure is silent.
    void OpenConfigDb(const std::filesystem::path& programFolder);
    bool isOpen() const;

    std::string ReadConfig(std::string_view propertyType, std::string_view propertyName);
    // Replaces the row in one transaction; false (after the message box) on failure.
    bool WriteConfig(std::string_view propertyType, std::string_view propertyName,
                     std::string_view value);
    bool WriteConfig(std::string_view propertyType, std::string_view propertyName,
                     std::int64_t value);
    // Replaces several settings of one type in one transaction: all or none are
    // written. False (after one message box) on failure.
    bool WriteConfigs(std::string_view propertyType,
                      const std::vector<std::pair<std::string, std::string>>& entries);

    // First field of the first row of a parameterised query; nullopt when there is
    // no row or the query fails, "" for null.
    std::optional<std::string> QueryValue(std::string_view sql,
                                          const std::vector<std::string>& params);
    // Runs a parameterised statement; on failure shows the error box and returns false.
    bool ExecuteSql(std::string_view sql, const std::vector<std::string>& params);

private:
    struct Connection;
    platform::Host& host_;
    std::filesystem::path folder_;
    std::unique_ptr<Connection> db_;
};

}  // namespace pelmo::store
