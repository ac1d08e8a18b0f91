#pragma once

#include <filesystem>

namespace pelmo::testing {

// Damages the root page of the config table in an SQLite file (its bytes all
// 0xFF), as a failing disk would: the file still opens, but no row of the table can
// be read or written. False when the file holds no such table.
bool damageConfigTable(const std::filesystem::path& file);

}  // namespace pelmo::testing
