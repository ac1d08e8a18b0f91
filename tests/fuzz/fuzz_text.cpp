// The UTF-8 / UTF-16 and letter-case helpers on arbitrary bytes (malformed UTF-8
// included), checked against what they promise of each other. The conversion to and
// from the Windows code page lives in platform/win32 and runs only on Windows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Text.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace pelmo::platform::text;
    const std::string_view s(reinterpret_cast<const char*>(data), size);
    // The UTF-16 length never exceeds the byte count, and taking that many units from either end
    // gives back the whole string.
    const std::size_t units = utf16Length(s);
    check(units <= s.size());
    check(utf16Left(s, units) == s);
    check(utf16Right(s, units) == s);
    // n runs from 0 to one past the whole length. With 5 units and a first byte of 200, n is 200 %
    // 7 = 4; empty input gives 0.
    const std::size_t n = size ? data[0] % (units + 2) : 0;
    const std::string left = utf16Left(s, n);
    const std::string right = utf16Right(s, n);
    // A cut is a true prefix or suffix and never holds more units than asked for.
    check(s.starts_with(left) && utf16Length(left) <= n);
    check(s.ends_with(right) && utf16Length(right) <= n);

    // Lowering keeps case-blind equality, is idempotent and keeps the UTF-16 length.
    const std::string lower = toLower(s);
    check(equalsNoCase(s, s) && equalsNoCase(s, lower) && equalsNoCase(lower, s));
    check(toLower(lower) == lower);
    check(startsWithNoCase(s, left) && containsNoCase(s, right) && containsNoCase(s, ""));
    check(utf16Length(lower) == units);

    // Collapsed text has no tab, no double space, no space at either end and no line break at any
    // offset within the original size; flattened text has no line break either.
    const std::string collapsed = collapseWhiteSpace(s);
    check(collapsed.find('\t') == std::string::npos);
    const std::string flat = flattenLineBreaks(s);
    for (std::size_t i = 0; i < s.size(); ++i) {
        check(lineBreakAt(flat, i) == 0 && lineBreakAt(collapsed, i) == 0);
    }
    check(collapsed.find("  ") == std::string::npos);
    check(collapsed.empty() || (collapsed.front() != ' ' && collapsed.back() != ' '));
    // Trimming removes spaces and tabs at both ends.
    const std::string_view trimmed = trim(s);
    check(trimmed.empty() || (trimmed.front() != ' ' && trimmed.front() != '\t' &&
                              trimmed.back() != ' ' && trimmed.back() != '\t'));

    // A whole number survives printing and parsing again, and leadingNumber agrees with it.
    if (const auto number = parseWholeNumber(s)) {
        check(parseWholeNumber(std::to_string(*number)) == number);
        check(leadingNumber(s) == *number);
    }
    (void)leadingNumber(s);

    // Every code point, valid or not, comes out as well-formed UTF-8.
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
        // Four bytes, low byte first, with the top byte cut to 5 bits, so values reach past
        // 0x10FFFF and take in surrogates. Bytes 00 00 01 00 give 0x10000, which must come out as
        // 2 UTF-16 units.
        const char32_t cp = static_cast<char32_t>(data[i]) |
                            (static_cast<char32_t>(data[i + 1]) << 8) |
                            (static_cast<char32_t>(data[i + 2]) << 16) |
                            (static_cast<char32_t>(data[i + 3] & 0x1F) << 24);
        std::string out;
        appendUtf8(out, cp);
        const bool supplementary = cp >= 0x10000 && cp <= 0x10FFFF;
        check(utf16Length(out) == (supplementary ? 2u : 1u));
        check(toLower(out).size() >= 1);
    }
    return 0;
}
