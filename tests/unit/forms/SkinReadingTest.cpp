/*
 * Tests readNumber, which takes decimal or &H hex text up to the first character it cannot use,
 * together with toInt32 and toInt16, which narrow the result. Also tests readProfileString, which
 * looks up a section and key in an INI-style file and returns empty when anything is missing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ui/forms/NumberText.h"
#include "ui/forms/ProfileReader.h"

namespace pelmo::forms {
namespace {

TEST(NumberTextTest, ReadsDecimalAndHexUntilTheFirstForeignCharacter) {
    // Halves round to even, so 12.5 gives 12 and 13.5 gives 14. &HFFFFFFFF reads as the bit
    // pattern -1, while a decimal past the 32-bit range such as 4294967296 gives 0.
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"255", 255},
        {"  12abc", 12},
        {"&HFF", 255},
        {"&hff&", 255},
        {"&H00FFFFFF&", 16777215},
        {"&HFFFFFFFF", -1},
        {"&H", 0},
        {"&HG1", 0},
        {"", 0},
        {"abc", 0},
        {"-7", -7},
        {"+8", 8},
        {"12.5", 12},
        {"13.5", 14},
        {"1e3", 1000},
        {"1e", 1},
        {"4294967296", 0},
        {".5", 0},
        {"1 2", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(toInt32(readNumber(c.text)), c.value) << c.text;
    }
}

TEST(NumberTextTest, CaptionOffsetIsSixteenBits) {
    EXPECT_EQ(toInt16(readNumber("32767")), 32767);
    // 40000 exceeds 32767, and toInt16 yields 0 rather than a wrapped negative.
    EXPECT_EQ(toInt16(readNumber("40000")), 0);
    EXPECT_EQ(toInt16(readNumber("&H7")), 7);
}

class ProfileReaderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The object's address makes the file name differ between fixture objects alive at once.
        file_ = std::filesystem::temp_directory_path() /
                ("pelmo-ini-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".ini");
        // The file has a byte-order mark, CRLF lines, comment lines, a repeated key, a quoted
        // value padded with spaces, an empty value and a 300-character value.
        std::ofstream(file_, std::ios::binary)
            << "\xEF\xBB\xBF; comment\r\n[First]\r\nKey=one\r\n"
               "[Second]\r\n  key  =  \"two words\"  \r\nKey=ignored\r\n; Key=comment\r\n"
               "Empty=\r\n[third]\r\nLong="
            << std::string(300, 'x') << "\r\n";
    }
    void TearDown() override { std::filesystem::remove(file_); }
    std::filesystem::path file_;
};

TEST_F(ProfileReaderTest, MatchesWithoutCaseAndTakesTheFirstValue) {
    EXPECT_EQ(readProfileString(file_, "first", "KEY"), "one");
    // Spaces around the key and the value are dropped, and so are the quotes. The first Key in the
    // section wins over the later one.
    EXPECT_EQ(readProfileString(file_, "Second", "Key"), "two words");
    EXPECT_EQ(readProfileString(file_, "Second", "Empty"), "");
    // The 300-character value comes back cut to 254 characters.
    EXPECT_EQ(readProfileString(file_, "Third", "Long").size(), 254u);
}

TEST_F(ProfileReaderTest, MissingFileSectionOrKeyGiveEmpty) {
    EXPECT_EQ(readProfileString(file_, "Fourth", "Key"), "");
    EXPECT_EQ(readProfileString(file_, "First", "Other"), "");
    EXPECT_EQ(readProfileString(file_.string() + ".missing", "First", "Key"), "");
}

}  // namespace
}  // namespace pelmo::forms
