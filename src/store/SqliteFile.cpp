/*
 * Guards the opening of a store file: it decides whether a file may be handed to SQLite, sorts
 * SQLite's codes for an unreadable database, and moves a bad file with its side files to a free
 * dated name.
 */
#include "store/SqliteFile.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "platform/FileBytes.h"

namespace pelmo::store {

namespace {
constexpr char kSqliteHeader[16] = "SQLite format 3";  // with its terminating NUL
}  // namespace

bool LooksLikeSqliteOrNew(const std::filesystem::path& file) {
    std::error_code ec;
    // Every case that cannot be judged here returns true, so the open goes ahead and SQLite itself
    // reports the failure.
    if (!std::filesystem::exists(file, ec)) return true;
    if (!std::filesystem::is_regular_file(file, ec)) return true;  // let SQLite refuse it
    if (std::filesystem::file_size(file, ec) == 0 && !ec) return true;
    const auto header = platform::readFileBytes(file, sizeof kSqliteHeader);
    if (!header) return true;  // unreadable: SQLite reports it
    return header->size() == 16 && std::memcmp(header->data(), kSqliteHeader, 16) == 0;
}

bool IsUnreadableDatabase(int code) {
    // Masking keeps the primary code, so extended codes of either kind also count.
    return (code & 0xff) == SQLITE_NOTADB || (code & 0xff) == SQLITE_CORRUPT;
}

std::filesystem::path MoveAside(const std::filesystem::path& file, const std::string& date) {
    std::error_code ec;
    std::filesystem::path target;
    // Tries the plain name first, then -2 up to -999; a failed existence check skips that
    // candidate.
    for (int n = 1; n < 1000; ++n) {
        std::string name = file.filename().string() + ".unreadable-" + date;
        if (n > 1) name += "-" + std::to_string(n);
        target = file.parent_path() / name;
        if (!std::filesystem::exists(target, ec) && !ec) break;
        target.clear();
    }
    if (target.empty()) return {};
    std::filesystem::rename(file, target, ec);
    if (ec) return {};
    // Side files are moved best-effort; a failure here leaves the returned path unchanged.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        std::filesystem::path side = file;
        side += suffix;
        if (std::filesystem::exists(side, ec)) {
            std::filesystem::path sideTarget = target;
            sideTarget += suffix;
            std::filesystem::rename(side, sideTarget, ec);
        }
    }
    return target;
}

std::string DateText(const platform::CivilDate& d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

}  // namespace pelmo::store
