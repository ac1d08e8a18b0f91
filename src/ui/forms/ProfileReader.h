#pragma once

// Reading values from Windows INI files the way the system's profile reader does:
// sections and keys match without regard to letter case, the first match wins,
// blanks around the value and one pair of enclosing quotes are dropped, and at most
// 254 characters come back.

#include <filesystem>
#include <string>
#include <string_view>

namespace pelmo::forms {

// The value of key in section of the file; empty when the file, the section or the
// key is missing or the file cannot be read. Never throws.
std::string readProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key);
// The same for the text of such a file.
std::string profileString(std::string_view text, std::string_view section, std::string_view key);
// The text of a file, empty when it cannot be read.
std::string profileText(const std::filesystem::path& file);

}  // namespace pelmo::forms
