/*
 * Exercises UsageCounters, which keeps three CounterGroups (total, curmonth, today) that each
 * count call updates together. The tests cover adding events, saturation at the int32 maximum, and
 * rollOver. rollOver compares a new date with todayDate and curmonthDate to clear today and
 * curmonth, while total is kept.
 */
#include <gtest/gtest.h>

#include <limits>

#include "store/UsageCounters.h"

namespace pelmo::store {
namespace {

constexpr auto kMax = std::numeric_limits<std::int32_t>::max();

class UsageCountersTest : public ::testing::Test {
  protected:
    UsageCounters counters;
};

TEST_F(UsageCountersTest, EachEventAddsToItsColumnInAllThreeGroups) {
    counters.countCustomerMessage();
    counters.countFilteredAd();
    counters.countFilteredAd();
    counters.countReply();
    counters.addMonitoringTime(60);
    // Monitoring time is the first column; the two filtered ads land in the last one.
    const CounterGroup expected{60, 1, 1, 2};
    EXPECT_EQ(counters.total, expected);
    EXPECT_EQ(counters.curmonth, expected);
    EXPECT_EQ(counters.today, expected);
}

TEST_F(UsageCountersTest, CountersStopAtTheLimitInsteadOfWrapping) {
    counters.total = {kMax - 30, kMax, 5, 0};
    counters.addMonitoringTime(60);
    counters.countCustomerMessage();
    // kMax - 30 plus 60 would overflow, so the value clamps at kMax, and a count already at kMax
    // stays there. Today starts from zero and shows the plain sums.
    EXPECT_EQ(counters.total, (CounterGroup{kMax, kMax, 5, 0}));
    EXPECT_EQ(counters.today, (CounterGroup{60, 1, 0, 0}));
}

TEST_F(UsageCountersTest, GroupsStartAfreshOnANewDayOrMonth) {
    using platform::CivilDate;
    struct Case {
        const char* what;
        CivilDate later;
        bool todayReset;
        bool monthReset;
    } cases[] = {
        {"same day", {2010, 5, 6}, false, false},
        {"next day", {2010, 5, 7}, true, false},
        {"next month", {2010, 6, 1}, true, true},
        {"same month a year on", {2011, 5, 6}, true, true},
        {"clock set back a day", {2010, 5, 5}, true, false},
    };
    const CounterGroup filled{120, 3, 2, 1};
    for (const auto& c : cases) {
        UsageCounters u;
        u.rollOver({2010, 5, 6});  // adopts the date, keeps the counts
        u.total = u.curmonth = u.today = filled;
        u.rollOver({2010, 5, 6});
        ASSERT_EQ(u.today, filled) << c.what;

        // Any change of day, even backwards, clears today. curmonth is cleared only when the month
        // or year differs, as the case a year on in the same month shows.
        u.rollOver(c.later);
        EXPECT_EQ(u.total, filled) << c.what;
        EXPECT_EQ(u.today, c.todayReset ? CounterGroup{} : filled) << c.what;
        EXPECT_EQ(u.curmonth, c.monthReset ? CounterGroup{} : filled) << c.what;
        EXPECT_EQ(u.todayDate, c.later) << c.what;
        EXPECT_EQ(u.curmonthDate.month, c.later.month) << c.what;
    }
}

TEST_F(UsageCountersTest, UnknownDatesAreAdoptedWithoutLosingCounts) {
    counters.today = counters.curmonth = {60, 1, 1, 1};
    counters.rollOver({2010, 5, 6});
    EXPECT_EQ(counters.today, (CounterGroup{60, 1, 1, 1}));
    EXPECT_EQ(counters.todayDate, (platform::CivilDate{2010, 5, 6}));
    EXPECT_EQ(counters.curmonthDate, (platform::CivilDate{2010, 5, 6}));
}

}  // namespace
}  // namespace pelmo::store
