#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>

#include "platform/ClockValues.h"

namespace pelmo::platform {
namespace {

using namespace std::chrono;
using Clock = Host::Clock;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

std::int64_t msOfYear(int y) {
    return duration_cast<milliseconds>(sys_days{year{y} / January / 1}.time_since_epoch()).count();
}

TEST(ClockValuesTest, MillisecondsOfTwoCenturiesComeBackExactly) {
    for (const std::int64_t ms : {std::int64_t{0}, std::int64_t{1}, std::int64_t{-1},
                                  std::int64_t{1273154400123}, msOfYear(1850), msOfYear(2100)}) {
        EXPECT_EQ(millisecondsOf(timeOfMilliseconds(ms)), ms) << ms;
    }
}

// Beyond them a time is clamped, in order, and the time between any two times, or
// one and now, is still a number of the clock.
TEST(ClockValuesTest, TimesFarAwayAreClampedWithRoomToCountBetweenThem) {
    const Clock::time_point late = timeOfMilliseconds(msOfYear(2100));
    const Clock::time_point early = timeOfMilliseconds(msOfYear(1850));
    const Clock::time_point latest = timeOfMilliseconds(kMax);
    const Clock::time_point earliest = timeOfMilliseconds(kMin);
    for (const std::int64_t ms : {kMax, kMax / 1000, msOfYear(2263), msOfYear(9999)}) {
        EXPECT_GT(timeOfMilliseconds(ms), late) << ms;
        EXPECT_EQ(timeOfMilliseconds(ms), latest) << ms;
    }
    for (const std::int64_t ms : {kMin, kMin / 1000, msOfYear(1676), msOfYear(-9999)}) {
        EXPECT_LT(timeOfMilliseconds(ms), early) << ms;
        EXPECT_EQ(timeOfMilliseconds(ms), earliest) << ms;
    }
    const Clock::time_point now = timeOfMilliseconds(msOfYear(2026));
    EXPECT_GT(latest - earliest, Clock::duration::zero());
    EXPECT_GT(now - earliest, Clock::duration::zero());
    EXPECT_GT(latest - now, Clock::duration::zero());
}

}  // namespace
}  // namespace pelmo::platform
