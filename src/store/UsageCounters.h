#pragma once

#include <cstdint>

#include "platform/Host.h"

namespace pelmo::store {

struct CounterGroup {
    std::int32_t time = 0;  // seconds of monitoring
    std::int32_t customerMsg = 0;
    std::int32_t responseMsg = 0;
    std::int32_t filteredAd = 0;
    friend bool operator==(const CounterGroup&, const CounterGroup&) = default;
};

// The twelve usage counters. Each counting event adds to the same column of all
// three groups; the counters saturate at the 32-bit limit instead of wrapping.
struct UsageCounters {
    CounterGroup total;
    CounterGroup curmonth;
    CounterGroup today;
    // The day the today group and the month the current-month group belong to;
    // year 0 while unknown.
    platform::CivilDate todayDate;
    platform::CivilDate curmonthDate;

    void countCustomerMessage();
    void countReply();
    void countFilteredAd();
    void addMonitoringTime(std::int32_t seconds);
    // Adds the counts of other, group by group (saturating); the dates stay.
    void add(const UsageCounters& other);
    // Starts the today group afresh on a new day and the current-month group on a
    // new month; adopts the date when none is known yet.
    void rollOver(const platform::CivilDate& now);
};

}  // namespace pelmo::store
