/*
 * Keeps the three groups of usage counters. Every count goes into the total, month and day groups
 * together, with sums held to the 32-bit range. rollOver empties the day group or the month group
 * when the given date leaves it.
 */
#include "store/UsageCounters.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace pelmo::store {
namespace {

std::int32_t saturatingAdd(std::int32_t a, std::int32_t b) {
    // The sum is taken in 64 bits and clamped, so INT32_MAX plus 1 stays INT32_MAX and a negative
    // amount stops at the minimum.
    std::int64_t sum = std::int64_t{a} + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

void addToColumn(UsageCounters& c, std::int32_t CounterGroup::*field, std::int32_t amount) {
    for (CounterGroup* group : {&c.total, &c.curmonth, &c.today}) {
        group->*field = saturatingAdd(group->*field, amount);
    }
}

}  // namespace

void UsageCounters::countCustomerMessage() { addToColumn(*this, &CounterGroup::customerMsg, 1); }

void UsageCounters::countReply() { addToColumn(*this, &CounterGroup::responseMsg, 1); }

void UsageCounters::countFilteredAd() { addToColumn(*this, &CounterGroup::filteredAd, 1); }

void UsageCounters::addMonitoringTime(std::int32_t seconds) {
    addToColumn(*this, &CounterGroup::time, seconds);
}

void UsageCounters::add(const UsageCounters& other) {
    const std::pair<CounterGroup*, const CounterGroup*> groups[] = {
        {&total, &other.total}, {&curmonth, &other.curmonth}, {&today, &other.today}};
    for (const auto& [mine, theirs] : groups) {
        for (std::int32_t CounterGroup::*field :
             {&CounterGroup::time, &CounterGroup::customerMsg, &CounterGroup::responseMsg,
              &CounterGroup::filteredAd}) {
            mine->*field = saturatingAdd(mine->*field, theirs->*field);
        }
    }
}

void UsageCounters::rollOver(const platform::CivilDate& now) {
    // A year of 0 marks no date yet, so the date is only taken and the counts are kept.
    if (todayDate.year == 0) {
        todayDate = now;
    } else if (todayDate != now) {
        today = {};
        todayDate = now;
    }
    if (curmonthDate.year == 0) {
        curmonthDate = now;
    } else if (curmonthDate.year != now.year || curmonthDate.month != now.month) {
        curmonth = {};
        curmonthDate = now;
    }
}

}  // namespace pelmo::store
