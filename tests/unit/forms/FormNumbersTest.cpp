/*
 * Unit tests for pure helpers of the forms layer: report number formatting, twip and pixel
 * conversion, colour contrast and the choice of a readable text colour, and the main menu's layout
 * and address filter. Each test calls the functions directly with fixed inputs; no host or window
 * is involved.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "ui/forms/Contrast.h"
#include "ui/forms/MainMenu.h"
#include "ui/forms/ReportNumbers.h"
#include "ui/forms/Styles.h"
#include "ui/forms/Twips.h"

namespace pelmo::forms {
namespace {

TEST(ReportNumbersTest, HoursWithTwoDecimalsAndPlainCounts) {
    struct Case {
        std::int32_t seconds;
        const char* hours;
    };
    // Hours are rounded to the nearest hundredth, with halves going up. 17 s is 0.0047 h, so
    // "0.00"; 18 s is 0.005 h, so "0.01"; 3599 s becomes "1.00". A tiny negative gives "0.00" with
    // no minus, and the int32 extremes (2147483647 / 3600 = 596523.2353) check that nothing
    // overflows.
    const Case cases[] = {
        {0, "0.00"},
        {5400, "1.50"},
        {17, "0.00"},
        {18, "0.01"},
        {3599, "1.00"},
        {-5400, "-1.50"},
        {-17, "0.00"},
        {std::numeric_limits<std::int32_t>::max(), "596523.24"},
        {std::numeric_limits<std::int32_t>::min(), "-596523.24"},
    };
    for (const auto& c : cases) EXPECT_EQ(ReportHours(c.seconds), c.hours) << c.seconds;
    // The second argument replaces the decimal point.
    EXPECT_EQ(ReportHours(5400, ','), "1,50");
    EXPECT_EQ(ReportCount(0), "0");
    EXPECT_EQ(ReportCount(-12), "-12");
    EXPECT_EQ(ReportCount(1234567), "1234567");
}

TEST(TwipsTest, TwipsToPixelsAtTheMonitorsDpi) {
    // 1440 twips make an inch, rounded to the nearest pixel: 8200 × 96 / 1440 = 546.67, giving
    // 547.
    EXPECT_EQ(twipsToPixels(8200, 96), 547);
    EXPECT_EQ(twipsToPixels(7000, 96), 467);
    EXPECT_EQ(twipsToPixels(8200, 144), 820);
    EXPECT_EQ(twipsToPixels(15, 96), 1);
    EXPECT_EQ(twipsToPixels(1440, 0), 96);  // an unknown DPI counts as 96
    EXPECT_EQ(pixelsToTwips(96, 96), 1440);
}

TEST(ContrastTest, StatusTextsOfEveryStyleAreReadable) {
    // Ratios run from 1 for equal colours to 21 for black on white.
    EXPECT_NEAR(ContrastRatio(kBlack, kWhite), 21.0, 0.01);
    EXPECT_NEAR(ContrastRatio(kWhite, kWhite), 1.0, 0.001);
    // Valentine's white on tan is what the owner could not read.
    const auto valentine = mainWindowColours(3);
    EXPECT_LT(ContrastRatio(valentine.frameFore, valentine.frameBack), 2.0);
    // For every style and each of its three colour pairs, the chosen colour must reach
    // kReadableContrast. A pair that already reads must be kept unchanged.
    for (int style = 0; style < kStyleCount; ++style) {
        const auto c = mainWindowColours(style);
        for (auto [fore, back] :
             {std::pair{c.frameFore, c.frameBack}, std::pair{c.statusFore, c.statusBack},
              std::pair{c.menuFore, c.menuBack}}) {
            // Menu colours are checked only for styles whose menu is fixed.
            if (back == c.menuBack && !c.fixedMenu) continue;
            const auto readable = ReadableTextColour(fore, back);
            EXPECT_GE(ContrastRatio(readable, back), kReadableContrast) << style;
            if (ContrastRatio(fore, back) >= kReadableContrast) {
                EXPECT_EQ(readable, fore) << style;
            }
        }
    }
    // Valentine's frames: black on tan; a dark text on black turns white.
    EXPECT_EQ(ReadableTextColour(valentine.frameFore, valentine.frameBack), kBlack);
    // A dark text on black is replaced by white.
    EXPECT_EQ(ReadableTextColour(0x000060, kBlack), kWhite);
    // Blue's menu bar: black on blue reads at 4:1 only; white it is.
    const auto blue = mainWindowColours(1);
    EXPECT_LT(ContrastRatio(blue.menuFore, blue.menuBack), kReadableContrast);
    EXPECT_EQ(ReadableTextColour(blue.menuFore, blue.menuBack), kWhite);
}

// Text over a picture (a caption bar, a button) must read on every colour behind it.
TEST(ContrastTest, TextOverAPictureReadsOnItsWorstColour) {
    // Backgrounds that a single text colour must read on all at once.
    const std::uint32_t lightBlues[] = {0xFFF4E8, 0xF6D6B2, 0xE6AA6E};  // light to mid blue
    const std::uint32_t darkBlues[] = {0xC46838, 0x8C4A1E, 0x6E3008};
    const std::uint32_t lightToDark[] = {0xFFFFFF, 0x101010};
    const struct {
        std::uint32_t fore;
        std::span<const std::uint32_t> backs;
        std::uint32_t expected;
    } cases[] = {
        {0x542408, lightBlues, 0x542408},  // dark navy on light blue: kept
        {0xFFFFFF, lightBlues, kBlack},    // white on light blue: black
        {0xFFFFFF, darkBlues, 0xFFFFFF},   // white on dark blue: kept
        {0x542408, darkBlues, kWhite},     // navy on dark blue: white
        {0x808080, lightToDark, kBlack},   // nothing reads on both: the better of the two
        {0x123456, {}, 0x123456},          // nothing behind it
    };
    for (const auto& c : cases) {
        const std::uint32_t got = ReadableOnAll(c.fore, c.backs);
        EXPECT_EQ(got, c.expected) << std::hex << c.fore;
        // When the original colour is kept, nothing more is checked.
        if (got == c.fore) continue;
        for (std::uint32_t back : c.backs) {
            // On white and near-black no colour reaches the threshold, so only the expected value
            // is checked for that case.
            if (c.backs.data() != lightToDark) {
                EXPECT_GE(ContrastRatio(got, back), kReadableContrast);
            }
        }
    }
}

TEST(MainMenuTest, EntriesCommandsAndPopupPlaces) {
    // Every command may appear once across the whole bar; an entry has an empty caption exactly
    // when it has no command (a separator).
    std::set<MenuCommand> seen;
    for (int i = 0; i < kMenuBarItems; ++i) {
        for (const auto& e : MenuEntries(i)) {
            EXPECT_EQ(e.caption.empty(), e.command == MenuCommand::None);
            if (e.command != MenuCommand::None) {
                EXPECT_TRUE(seen.insert(e.command).second);
            }
        }
    }
    EXPECT_EQ(seen.size(), 16u);  // every command once
    const auto tools = MenuEntries(1);
    ASSERT_EQ(tools.size(), 7u);
    EXPECT_EQ(tools[1].command, MenuCommand::Report);
    EXPECT_EQ(tools[2].caption, "消息记录");
    EXPECT_EQ(tools[2].command, MenuCommand::Record);
    EXPECT_EQ(tools[3].command, MenuCommand::None);
    // Bar indexes outside the bar give empty lists, at both ends.
    EXPECT_TRUE(MenuEntries(4).empty());
    EXPECT_TRUE(MenuEntries(-1).empty());
    // Menu 2 lists one entry per style, in style order. StyleOfCommand maps each back, and gives
    // -1 for any other command.
    ASSERT_EQ(MenuEntries(2).size(), 4u);
    for (int s = 0; s < kStyleCount; ++s) {
        EXPECT_EQ(MenuEntries(2)[static_cast<std::size_t>(s)].caption, styleName(s));
        EXPECT_EQ(StyleOfCommand(MenuEntries(2)[static_cast<std::size_t>(s)].command), s);
    }
    EXPECT_EQ(StyleOfCommand(MenuCommand::Exit), -1);

    TwipsPoint p;
    // Offsets are in twips, and only some bar indexes have a popup place: 0 and 5 report false.
    ASSERT_TRUE(PopupOffset(2, p));
    EXPECT_EQ(p.x, 680);
    EXPECT_EQ(p.y, 300);
    ASSERT_TRUE(PopupOffset(4, p));
    EXPECT_EQ(p.x, 1900);
    EXPECT_FALSE(PopupOffset(0, p));
    EXPECT_FALSE(PopupOffset(5, p));
}

// Only http, https (in any case) and mailto pass. A leading space is not trimmed, and file,
// javascript, ftp, bare names, drive paths and UNC paths are refused.
TEST(MainMenuTest, OnlyWebAndMailAddressesGoToTheShell) {
    for (const char* ok : {"http://a.example/", "HTTPS://a.example/x", "mailto:a@b.example"})
        EXPECT_TRUE(IsShellOpenable(ok)) << ok;
    for (const char* bad : {"", "file:///C:/Windows/system32/calc.exe", "calc.exe", "C:\\evil.bat",
                            " http://a.example/", "javascript:alert(1)", "\\\\server\\share\\x.exe",
                            "ftp://a.example/"})
        EXPECT_FALSE(IsShellOpenable(bad)) << bad;
}

}  // namespace
}  // namespace pelmo::forms
