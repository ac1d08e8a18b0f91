/*
 * Opens the file read-only through SQLite to read the config table's root page and the page size,
 * closes it, then overwrites that page through a plain file stream.
 */
#include "support/StoreDamage.h"

#include <sqlite3.h>

#include <fstream>
#include <string>

namespace pelmo::testing {

bool damageConfigTable(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    const std::u8string name = file.u8string();
    int page = 0;
    int pageSize = 0;
    if (sqlite3_open_v2(reinterpret_cast<const char*>(name.c_str()), &db, SQLITE_OPEN_READONLY,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'config'", -1,
                               &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            page = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        if (sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            pageSize = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
    }
    // Closed before the byte write, so SQLite holds no handle on the file; this also runs when
    // opening failed.
    sqlite3_close(db);
    // Page 1 holds the schema, and page stays 0 when no config row was found, so below 2 means
    // there is nothing to damage.
    if (page < 2 || pageSize <= 0) return false;
    std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
    // Pages are numbered from 1: page 3 at 4096 bytes starts at byte 8192.
    out.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
    const std::string garbage(static_cast<std::size_t>(pageSize), '\xFF');
    out.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    // A stream that failed to open or to write leaves this false.
    return static_cast<bool>(out);
}

}  // namespace pelmo::testing
