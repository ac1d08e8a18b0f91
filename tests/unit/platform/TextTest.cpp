#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>

#include "platform/Text.h"

namespace pelmo::platform::text {
namespace {

std::string utf8(char32_t cp) {
    std::string out;
    appendUtf8(out, cp);
    return out;
}

class TextTest : public ::testing::Test {};

TEST(Utf8Test, EncodesEveryLengthAndWhatIsNoCharacterAsAReplacement) {
    EXPECT_EQ(utf8(U'A'), "A");
    EXPECT_EQ(utf8(U'\u00E9'), "\xC3\xA9");
    EXPECT_EQ(utf8(U'\u4E2D'), "\xE4\xB8\xAD");
    EXPECT_EQ(utf8(U'\U0001F600'), "\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(utf8(0x110000), "\xEF\xBF\xBD");
}

TEST_F(TextTest, CountsUtf16UnitsAndTreatsBadBytesAsOneEach) {
    struct Case {
        std::string text;
        std::size_t units;
    } cases[] = {
        {"", 0},
        {"abc", 3},
        {"中文", 2},
        {"\xF0\x9F\x98\x80", 2},      // outside the BMP: a surrogate pair
        {"\xFF", 1},                  // never valid
        {"a\xC3", 2},                 // truncated sequence
        {"\xC0\xAF", 2},              // overlong '/'
        {"\xED\xA0\x80", 3},          // an encoded surrogate
        {"\xE4\xB8\xAD\xE4\xB8", 3},  // one whole, one cut
    };
    for (const auto& c : cases) EXPECT_EQ(utf16Length(c.text), c.units) << c.text;
}

TEST_F(TextTest, LeftAndRightCountUtf16UnitsWithoutSplittingAPair) {
    const std::string smile = "\xF0\x9F\x98\x80";
    struct Case {
        std::string text;
        std::size_t n;
        std::string left;
        std::string right;
    } cases[] = {
        {"中文abc", 2, "中文", "bc"},
        {"中文abc", 0, "", ""},
        {"中文abc", 99, "中文abc", "中文abc"},
        {"a" + smile + "b", 2, "a", "b"},
        {"a" + smile + "b", 3, "a" + smile, smile + "b"},
        {"x\xFFy", 2, "x\xFF", "\xFFy"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf16Left(c.text, c.n), c.left) << c.text << " " << c.n;
        EXPECT_EQ(utf16Right(c.text, c.n), c.right) << c.text << " " << c.n;
    }
}

TEST_F(TextTest, LowersEveryScriptThatHasCase) {
    struct Case {
        std::string upper;
        std::string lower;
    } cases[] = {
        {"ABC xyz 123", "abc xyz 123"},
        {"ÀÖØÞ", "àöøþ"},
        {"ĀĂĄĆ", "āăąć"},  // alternating pairs
        {"ΣΑΣ Ω", "σασ ω"},
        {"ДЖЁ", "джё"},
        {"ԱԲ", "աբ"},
        {"ＡＺ", "ａｚ"},                          // full width
        {"\xF0\x90\x90\x80", "\xF0\x90\x90\xA8"},  // Deseret, outside the BMP
        {"İ", "i"},                                // the folded form is shorter
        {"\xE2\x84\xAA", "k"},                     // Kelvin sign
        {"\xE2\x84\xA6", "ω"},                     // Ohm sign
        {"ß中文ǅ", "ß中文ǆ"},                      // no case, and a title-case letter
        {"A\xFF"
         "B\xC3",
         "a\xFF"
         "b\xC3"},  // bad bytes pass through
    };
    for (const auto& c : cases) EXPECT_EQ(toLower(c.upper), c.lower) << c.upper;
}

// Every simple lowercase mapping of the Unicode data, and no mapping where it has
// none: checks the generated table and its lookup together.
TEST_F(TextTest, AgreesWithTheUnicodeDataForEveryCodePoint) {
    std::ifstream data("/usr/share/unicode/UnicodeData.txt");
    if (!data) GTEST_SKIP() << "unicode-data is not installed";
    std::unordered_map<char32_t, char32_t> lower;
    std::string line;
    while (std::getline(data, line)) {
        std::vector<std::string> fields;
        std::stringstream ss(line);
        std::string field;
        while (std::getline(ss, field, ';')) fields.push_back(field);
        if (fields.size() > 13 && !fields[13].empty()) {
            lower[std::stoul(fields[0], nullptr, 16)] = std::stoul(fields[13], nullptr, 16);
        }
    }
    ASSERT_GT(lower.size(), 1000u);
    int wrong = 0;
    for (char32_t cp = 0; cp <= 0x10FFFF && wrong < 10; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        auto it = lower.find(cp);
        char32_t expected = it == lower.end() ? cp : it->second;
        if (toLower(utf8(cp)) != utf8(expected)) {
            ++wrong;
            ADD_FAILURE() << "U+" << std::hex << static_cast<std::uint32_t>(cp);
        }
    }
}

TEST_F(TextTest, ComparesWithoutRegardToCase) {
    struct Case {
        std::string a;
        std::string b;
        bool equal;
        bool aStartsWithB;
        bool aContainsB;
    } cases[] = {
        {"fetionLocal", "FETIONLOCAL", true, true, true},
        {"ДОБРЫЙ день", "добрый", false, true, true},
        {"shop1 - ΣΟΦΙΑ", "σοφια", false, false, true},
        {"İstanbul", "istanbul", true, true, true},
        {"abc", "abcd", false, false, false},
        {"abc", "", false, true, true},
        {"", "", true, true, true},
        {"a\xFF", "A\xFF", true, true, true},
        {"a\xFF", "a\xFE", false, false, false},
        {"中文", "中", false, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(equalsNoCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(equalsNoCase(c.b, c.a), c.equal) << c.b << " / " << c.a;
        EXPECT_EQ(startsWithNoCase(c.a, c.b), c.aStartsWithB) << c.a << " / " << c.b;
        EXPECT_EQ(containsNoCase(c.a, c.b), c.aContainsB) << c.a << " / " << c.b;
    }
}

TEST_F(TextTest, EveryLineBreakingCharacterFlattensToOneSpace) {
    struct Case {
        std::string text;
        std::string flat;
        std::string collapsed;
    } cases[] = {
        {"a\r\nb\nc\rd", "a b c d", "a b c d"},
        {"x\r\n\r\ny", "x  y", "x y"},
        {"a\vb\fc", "a b c", "a b c"},
        {"a\u0085b\u2028c\u2029d", "a b c d", "a b c d"},
        {"\u2028 好\t\u2029", "  好\t ", "好"},
        // Lookalikes and cut sequences are no line breaks and pass unchanged.
        {"\u2027\u202A\u0086", "\u2027\u202A\u0086", "\u2027\u202A\u0086"},
        {"a\xE2\x80", "a\xE2\x80", "a\xE2\x80"},
        {"a\xC2", "a\xC2", "a\xC2"},
        {"\xE2\n\x80\xA8", "\xE2 \x80\xA8", "\xE2 \x80\xA8"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(flattenLineBreaks(c.text), c.flat) << c.text;
        EXPECT_EQ(collapseWhiteSpace(c.text), c.collapsed) << c.text;
    }
}

TEST_F(TextTest, TrimsSpacesAndTabsOnly) {
    EXPECT_EQ(trim(" \t a b \t "), "a b");
    EXPECT_EQ(trim("\r\nx\n"), "\r\nx\n");
    EXPECT_EQ(trim("   "), "");
}

TEST_F(TextTest, ParsesWholeNumbersStrictly) {
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    constexpr auto min = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::string text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {"125", 125},
        {" \t-7 ", -7},
        {"+0042", 42},
        {"2147483647", max},
        {"-2147483648", min},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"12abc", std::nullopt},
        {"1 2", std::nullopt},
        {"1.5", std::nullopt},
        {"０", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseWholeNumber(c.text), c.value) << c.text;
}

TEST_F(TextTest, ReadsTheLeadingNumberLeniently) {
    constexpr auto max = std::numeric_limits<std::int32_t>::max();
    constexpr auto min = std::numeric_limits<std::int32_t>::min();
    struct Case {
        std::string text;
        std::int32_t value;
    } cases[] = {
        {"125", 125},
        {"  55px", 55},
        {"-3x", -3},
        {"abc", 0},
        {"", 0},
        {"+", 0},
        {"99999999999999", max},
        {"-99999999999999", min},
        {"1.9", 1},
    };
    for (const auto& c : cases) EXPECT_EQ(leadingNumber(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace pelmo::platform::text
