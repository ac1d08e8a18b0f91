/*
 * Tests for QtHost: general date and time formatting under three default locales, and false
 * returned for empty or missing targets of openUrl and runProgram. TearDown puts back the system
 * locale so that later tests see the usual default.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>
#include <chrono>

#include "ui/QtHost.h"

namespace pelmo::ui {
namespace {

class QtHostTest : public ::testing::Test {
  protected:
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    QtHost host_{std::filesystem::temp_directory_path()};
};

TEST_F(QtHostTest, GeneralDateTimeIsTheLocalesShortDateAndLongTimeWithoutTimeZone) {
    // 2010-05-06 14:03:22 local time.
    const QDateTime local(QDate(2010, 5, 6), QTime(14, 3, 22));
    // The time point comes from a local QDateTime, so its local date is 2010-05-06 whatever the
    // machine's time zone.
    const auto t =
        platform::Host::Clock::time_point(std::chrono::milliseconds(local.toMSecsSinceEpoch()));
    const struct {
        QLocale locale;
        const char* expected;
    } cases[] = {
        {QLocale(QLocale::Chinese, QLocale::China), "2010/5/6 14:03:22"},
        {QLocale(QLocale::German, QLocale::Germany), "06.05.10 14:03:22"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "5/6/10 2:03:22 PM"},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(host_.generalDateTime(t), c.expected) << c.locale.name().toStdString();
        // localDate must not change with the default locale.
        EXPECT_EQ(host_.localDate(t), (platform::CivilDate{2010, 5, 6}));
    }
}

TEST_F(QtHostTest, NothingToOpenOrStartFailsWithoutAsking) {
    EXPECT_FALSE(host_.openUrl(""));
    EXPECT_FALSE(host_.runProgram("", {}));
    // An empty program name and a path that does not exist must both fail.
    EXPECT_FALSE(host_.runProgram("/nonexistent/pelmo-no-such-program", {"x"}));
}

}  // namespace
}  // namespace pelmo::ui
