#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Whole files read and lines appended through the C library, not file streams: on
// Windows the streams bring the whole locale machinery into the program (several
// hundred kilobytes) for a few reads and a log line.
namespace pelmo::platform {

// The file's bytes, at most `limit` of them; nullopt when it cannot be opened or a
// read fails.
std::optional<std::string> readFileBytes(const std::filesystem::path& file,
                                         std::size_t limit = std::string::npos);

// Writes the file anew with the bytes; false when it cannot be opened or not
// everything was written.
bool writeFileBytes(const std::filesystem::path& file, std::string_view bytes);

// Appends the bytes to the file, creating it when missing; false when it cannot be
// opened or not everything was written.
bool appendFileBytes(const std::filesystem::path& file, std::string_view bytes);

}  // namespace pelmo::platform
