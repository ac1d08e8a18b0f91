/*
 * Checks the report's number formatting. Seconds are shown as hours with two decimals, using the
 * given locale's group and decimal separators, and counts are shown as plain integers.
 */
#include <gtest/gtest.h>

#include "ui/dialogs/ReportFormat.h"

namespace pelmo::ui {
namespace {

TEST(ReportFormatTest, HoursHaveTwoDecimalsInTheUsersFormat) {
    struct Case {
        std::int32_t seconds;
        QLocale locale;
        const char* text;
    };
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale de(QLocale::German, QLocale::Germany);
    // 4444200 seconds is 1234.5 hours, so "1,234.50" in US English and "1.234,50" in German. 12
    // seconds is about 0.003 hours, which rounds to "0.00".
    const Case cases[] = {
        {0, us, "0.00"},           {1800, us, "0.50"}, {5400, us, "1.50"},
        {4444200, us, "1,234.50"}, {5400, de, "1,50"}, {4444200, de, "1.234,50"},
        {-1800, us, "-0.50"},      {12, us, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReportHours(c.seconds, c.locale).toStdString(), c.text) << c.seconds;
}

TEST(ReportFormatTest, CountsArePlainIntegers) {
    EXPECT_EQ(ReportCount(0), "0");
    EXPECT_EQ(ReportCount(123456), "123456");
    EXPECT_EQ(ReportCount(-7), "-7");
}

}  // namespace
}  // namespace pelmo::ui
