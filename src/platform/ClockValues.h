#pragma once

#include <chrono>
#include <cstdint>

#include "platform/Host.h"

namespace pelmo::platform {

// Times kept as whole milliseconds since 1970 (journal rows, files others may write)
// turned back into clock times. The clock counts in units far finer than milliseconds
// and holds only about 292 years either side of 1970: a value outside half of that
// (1824 to 2116) is clamped to its end, so that the time between any two such times,
// or one and now, can still be counted.
inline Host::Clock::time_point timeOfMilliseconds(std::int64_t ms) {
    using namespace std::chrono;
    using Clock = Host::Clock;
    constexpr std::int64_t highest =
        duration_cast<milliseconds>(Clock::duration::max() / 2).count();
    const std::int64_t clamped = ms > highest ? highest : ms < -highest ? -highest : ms;
    return Clock::time_point{duration_cast<Clock::duration>(milliseconds{clamped})};
}

// A clock time as whole milliseconds since 1970 (never overflows: the clock's unit is
// no coarser than a millisecond).
inline std::int64_t millisecondsOf(Host::Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

}  // namespace pelmo::platform
