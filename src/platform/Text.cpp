/*
 * UTF-8 text helpers: case folding, UTF-16 length counting and cutting, blank trimming, number
 * parsing and line-break handling. One decoder turns a position into a Step (code point, byte
 * length, validity), and every walk advances by that length, so a malformed byte is stepped over
 * alone and never stops a walk. Case folding maps code points through a sorted range table, and
 * the comparisons fold both sides character by character.
 */
#include "platform/Text.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>

namespace pelmo::platform::text {
namespace {

// A run of code points from first to last whose lower-case forms lie delta away; only every
// stride-th point counted from first is mapped.
struct CaseRange {
    char32_t first;
    char32_t last;
    std::int32_t delta;
    std::uint8_t stride;
};

constexpr CaseRange kLowerRanges[] = {
#include "platform/CaseTable.inc"
};

// lowerOf binary-searches the table on first, so its order is checked at compile time.
static_assert(std::is_sorted(std::begin(kLowerRanges), std::end(kLowerRanges),
                             [](const CaseRange& a, const CaseRange& b) {
                                 return a.first < b.first;
                             }),
              "case table must be sorted");

char32_t lowerOf(char32_t cp) {
    // ASCII skips the table: 'A' (0x41) becomes 0x61 by adding 32.
    if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    // Last range starting at or before cp.
    auto it = std::upper_bound(std::begin(kLowerRanges), std::end(kLowerRanges), cp,
                               [](char32_t c, const CaseRange& r) { return c < r.first; });
    if (it == std::begin(kLowerRanges)) return cp;
    const CaseRange& r = *(it - 1);
    // A point past the range's end, or between its strided members, has no lower form here and is
    // returned as it is.
    if (cp > r.last || (cp - r.first) % r.stride != 0) return cp;
    return static_cast<char32_t>(static_cast<std::int32_t>(cp) + r.delta);
}

// One decoded step of UTF-8. A malformed byte is a step of length 1 with valid false.
struct Step {
    char32_t cp = 0;
    std::size_t length = 1;
    bool valid = false;
    std::size_t utf16Units() const { return valid && cp >= 0x10000 ? 2 : 1; }
};

// For example C3 A9 gives cp 3, then (3 << 6) | 0x29 = 0xE9 with length 2. A truncated sequence, a
// bad continuation byte, an overlong form (C0 80 gives 0, below the minimum 0x80), a surrogate or
// a value past 0x10FFFF yields the default Step: length 1, invalid.
Step decode(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b0 = byte(i);
    if (b0 < 0x80) return {b0, 1, true};
    std::size_t length;
    char32_t cp;
    char32_t minimum;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, minimum = 0x10000;
    } else {
        return {};
    }
    if (i + length > s.size()) return {};
    for (std::size_t k = 1; k < length; ++k) {
        unsigned char b = byte(i + k);
        if ((b & 0xC0) != 0x80) return {};
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {};
    return {cp, length, true};
}

// A folded unit for comparisons; malformed bytes stay distinct from every character.
std::uint32_t foldedUnit(std::string_view s, std::size_t i, std::size_t& length) {
    Step step = decode(s, i);
    length = step.length;
    // 0x110000 lies above every code point, so a malformed byte compares equal only to the same
    // malformed byte.
    if (!step.valid) return 0x110000u + static_cast<unsigned char>(s[i]);
    return lowerOf(step.cp);
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void appendUtf8(std::string& out, char32_t cp) {
    // Code points UTF-8 cannot carry are written as U+FFFD; 0xE9, for one, becomes C3 A9.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        Step step = decode(utf8, i);
        // A malformed byte counts as one unit, a code point from 0x10000 up as a surrogate pair of
        // two.
        units += step.utf16Units();
        i += step.length;
    }
    return units;
}

// For example "a" then an emoji with n 2: "a" makes 1 unit, the emoji would make 3, so only "a" is
// kept.
std::string utf16Left(std::string_view utf8, std::size_t n) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        Step step = decode(utf8, i);
        // A character that would not fit whole (half a surrogate pair) is left out.
        if (units + step.utf16Units() > n) break;
        units += step.utf16Units();
        i += step.length;
    }
    return std::string(utf8.substr(0, i));
}

std::string utf16Right(std::string_view utf8, std::size_t n) {
    std::size_t total = utf16Length(utf8);
    if (total <= n) return std::string(utf8);
    // Whole characters are skipped until at least skip units are gone, so a pair straddling the
    // cut is dropped whole: an emoji then "b" with n 2 gives skip 1, the emoji removes 2, and only
    // "b" remains.
    std::size_t skip = total - n;
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < utf8.size() && units < skip) {
        Step step = decode(utf8, i);
        units += step.utf16Units();
        i += step.length;
    }
    return std::string(utf8.substr(i));
}

std::string toLower(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        Step step = decode(utf8, i);
        if (step.valid) {
            appendUtf8(out, lowerOf(step.cp));
        } else {
            // Malformed bytes are copied through unchanged.
            out += utf8[i];
        }
        i += step.length;
    }
    return out;
}

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (j < prefix.size()) {
        if (i >= s.size()) return false;
        std::size_t li;
        std::size_t lj;
        // Each side advances by its own decoded length, as the two may spell a character with
        // different byte counts.
        if (foldedUnit(s, i, li) != foldedUnit(prefix, j, lj)) return false;
        i += li;
        j += lj;
    }
    return true;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        std::size_t li;
        std::size_t lj;
        if (foldedUnit(a, i, li) != foldedUnit(b, j, lj)) return false;
        i += li;
        j += lj;
    }
    return i == a.size() && j == b.size();
}

bool containsNoCase(std::string_view haystack, std::string_view needle) {
    if (needle.empty()) return true;
    // Both sides are folded whole and searched as bytes; malformed bytes survive folding unchanged
    // and so must match exactly.
    return toLower(haystack).find(toLower(needle)) != std::string::npos;
}

// Only spaces and tabs are trimmed; line breaks stay.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::optional<std::int32_t> parseWholeNumber(std::string_view s) {
    s = trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // A sign alone, or blanks alone, is not a number.
    if (s.empty()) return std::nullopt;
    std::int64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // The limit is one past the int32 maximum so that "-2147483648" can pass; the range check
        // below then rejects "+2147483648". Checking after each digit keeps long inputs from
        // overflowing the int64.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

// Reads digits up to the first non-digit, 0 when there are none; a value too large saturates, so
// "99999999999x" gives 2147483647 and "-99999999999" the int32 minimum.
std::int32_t leadingNumber(std::string_view s) {
    s = trim(s);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        // Capping at each step keeps the int64 from overflowing however many digits follow.
        value = std::min(value * 10 + (c - '0'), kLimit);
    }
    if (negative) value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Byte length of the line break starting at i, 0 where none does; CR LF counts as one break of 2
// bytes.
std::size_t lineBreakAt(std::string_view s, std::size_t i) {
    if (i >= s.size()) return 0;
    // Bytes past the end read as 0, so lookahead near the end matches nothing and never reads out
    // of range.
    const auto byte = [&s](std::size_t k) {
        return k < s.size() ? static_cast<unsigned char>(s[k]) : 0u;
    };
    switch (byte(i)) {
        case '\r':
            return byte(i + 1) == '\n' ? 2 : 1;
        case '\n':
        case '\v':
        case '\f':
            return 1;
        case 0xC2:
            return byte(i + 1) == 0x85 ? 2 : 0;  // NEL
        case 0xE2:                               // LINE and PARAGRAPH SEPARATOR
            return byte(i + 1) == 0x80 && (byte(i + 2) == 0xA8 || byte(i + 2) == 0xA9) ? 3 : 0;
        default:
            return 0;
    }
}

std::string flattenLineBreaks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        // Each break becomes exactly one space, CR LF included.
        if (const std::size_t n = lineBreakAt(s, i)) {
            out += ' ';
            i += n;
        } else {
            out += s[i++];
        }
    }
    return out;
}

// Runs of spaces, tabs and line breaks become one space and runs at either end vanish: "  a \r\n b
// " gives "a b".
std::string collapseWhiteSpace(std::string_view s) {
    std::string out;
    bool blank = false;
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = s[i] == ' ' || s[i] == '\t' ? 1 : lineBreakAt(s, i);
        if (n > 0) {
            // A run only counts once something precedes it, and its space is written just before
            // the next character, so no run at either end leaves a space.
            blank = !out.empty();
            i += n;
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += s[i++];
    }
    return out;
}

}  // namespace pelmo::platform::text
