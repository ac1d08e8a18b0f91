#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Text helpers for UTF-8 strings. "Characters" are UTF-16 code units, as the chat
// programs count them; letter case folds the way Windows folds it, over the whole
// of Unicode that has case. Malformed UTF-8 never throws: bad bytes count as one
// unit each and pass through unchanged.
namespace pelmo::platform::text {

std::size_t utf16Length(std::string_view utf8);
// The last n UTF-16 units of s (all of s when it is shorter).
std::string utf16Right(std::string_view utf8, std::size_t n);
// The first n UTF-16 units of s (all of s when it is shorter).
std::string utf16Left(std::string_view utf8, std::size_t n);

// cp appended to out in UTF-8; a surrogate or a value past U+10FFFF as U+FFFD.
void appendUtf8(std::string& out, char32_t cp);

std::string toLower(std::string_view utf8);
bool equalsNoCase(std::string_view a, std::string_view b);
bool containsNoCase(std::string_view haystack, std::string_view needle);
bool startsWithNoCase(std::string_view s, std::string_view prefix);

// Blanks (spaces and tabs) removed at both ends.
std::string_view trim(std::string_view s);
// The length in bytes of the line break that starts at byte i, 0 when none does. Every
// character that ends a line counts (CR, LF, VT, FF, U+0085, U+2028, U+2029), CR LF as
// one break: a control or viewer could show any of them as a new line.
std::size_t lineBreakAt(std::string_view s, std::size_t i);
// Each line break replaced by one space.
std::string flattenLineBreaks(std::string_view s);
// Runs of blanks and line breaks as one space, none at the ends.
std::string collapseWhiteSpace(std::string_view s);

// A whole number written in decimal, blanks around it allowed, optional sign;
// nullopt for anything else or outside the signed 32-bit range.
std::optional<std::int32_t> parseWholeNumber(std::string_view s);
// A leniently read whole number for stored settings: the leading number of the
// text (after blanks), 0 when there is none; clamped to the 32-bit range.
std::int32_t leadingNumber(std::string_view s);

}  // namespace pelmo::platform::text
