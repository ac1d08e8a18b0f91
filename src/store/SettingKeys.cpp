/*
 * Holds the fixed tables of stored settings and usage counters, and looks keys up in them. counter
 * builds each counter's key with the same property type, a "0" default, KeepInMemory and the
 * 32-bit range check, then pairs it with the group and field it feeds. kSettingKeys copies those
 * twelve counter keys in among the other settings, so a lookup or a listing sees all thirty rows
 * in loading order.
 */
#include "store/SettingKeys.h"

#include <array>

#include "platform/Text.h"

namespace pelmo::store {
namespace {

// Counters are saved in lower case and loaded in mixed case.
constexpr CounterKey counter(std::string_view written, std::string_view read,
                             CounterGroup UsageCounters::*group,
                             std::int32_t CounterGroup::*field) {
    // A stored counter that is missing or outside the 32-bit range leaves the count held in memory
    // as it is, since KeepInMemory is chosen here.
    return {
        {written, read, kTypeTaobao, "0", WhenMissing::KeepInMemory, checks::int32}, group, field};
}

constexpr std::array kCounterKeys{
    counter("totaltime", "totaltime", &UsageCounters::total, &CounterGroup::time),
    counter("totalcustomermsg", "totalCustomerMsg", &UsageCounters::total,
            &CounterGroup::customerMsg),
    counter("totalresponsemsg", "totalResponseMsg", &UsageCounters::total,
            &CounterGroup::responseMsg),
    counter("totalfilteredad", "totalFilteredAd", &UsageCounters::total, &CounterGroup::filteredAd),
    counter("curmonthtime", "curmonthtime", &UsageCounters::curmonth, &CounterGroup::time),
    counter("curmonthcustomermsg", "curmonthCustomerMsg", &UsageCounters::curmonth,
            &CounterGroup::customerMsg),
    counter("curmonthresponsemsg", "curmonthResponseMsg", &UsageCounters::curmonth,
            &CounterGroup::responseMsg),
    counter("curmonthfilteredad", "curmonthFilteredAd", &UsageCounters::curmonth,
            &CounterGroup::filteredAd),
    counter("todaytime", "todaytime", &UsageCounters::today, &CounterGroup::time),
    counter("todaycustomermsg", "todayCustomerMsg", &UsageCounters::today,
            &CounterGroup::customerMsg),
    counter("todayresponsemsg", "todayResponseMsg", &UsageCounters::today,
            &CounterGroup::responseMsg),
    counter("todayfilteredad", "todayFilteredAd", &UsageCounters::today, &CounterGroup::filteredAd),
};

// The counters sit between writelog and todaydate; they are taken from kCounterKeys by index, so
// their spellings are defined only once.
constexpr std::array kSettingKeys{
    keys::taobaoid,       keys::enabledogonstart, keys::smsposx,       keys::phonenumber,
    keys::smsplatform,    keys::fetionlocal,      keys::fetionremote,  keys::qqlocal,
    keys::qqremote,       keys::filterlongad,     keys::longadlength,  keys::filterofflinemsg,
    keys::writelog,       kCounterKeys[0].key,    kCounterKeys[1].key, kCounterKeys[2].key,
    kCounterKeys[3].key,  kCounterKeys[4].key,    kCounterKeys[5].key, kCounterKeys[6].key,
    kCounterKeys[7].key,  kCounterKeys[8].key,    kCounterKeys[9].key, kCounterKeys[10].key,
    kCounterKeys[11].key, keys::todaydate,        keys::curmonthdate,  keys::newstyle2,
    keys::notifyowner,    keys::replynotice,
};

}  // namespace

// Both spans view the static tables, so they stay valid for the whole run.
std::span<const SettingKey> allSettingKeys() { return kSettingKeys; }
std::span<const CounterKey> counterKeys() { return kCounterKeys; }

const SettingKey* findSettingKey(std::string_view name) {
    // Walks the table in order and returns the first key whose written or read spelling matches;
    // "smsposx" and "SMSPOSX" both find the smsposx key.
    for (const SettingKey& k : kSettingKeys) {
        if (platform::text::equalsNoCase(k.written, name) ||
            platform::text::equalsNoCase(k.read, name)) {
            return &k;
        }
    }
    return nullptr;
}

}  // namespace pelmo::store
