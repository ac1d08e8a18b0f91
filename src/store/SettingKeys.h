#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "store/UsageCounters.h"

namespace pelmo::store {

inline constexpr std::string_view kTypeTaobao = "taobao";
inline constexpr std::string_view kTypeGlobal = "global";

// What loading does when a stored value is missing, empty or not of the expected
// form.
enum class WhenMissing {
    UseDefault,    // the setting takes defaultValue
    KeepInMemory,  // the setting keeps what it holds (defaultValue at start-up)
};

// One stored setting. Writers and the loader spell some keys in different letter
// case; the store matches them without regard to case, so both name one row.
struct SettingKey {
    std::string_view written;
    std::string_view read;
    std::string_view propertyType;
    std::string_view defaultValue;
    WhenMissing whenMissing;
};

namespace keys {
// clang-format off
inline constexpr SettingKey taobaoid{"taobaoid", "taobaoid", kTypeTaobao, "", WhenMissing::UseDefault};
inline constexpr SettingKey enabledogonstart{"enabledogonstart", "enabledogonstart", kTypeTaobao, "", WhenMissing::KeepInMemory};
inline constexpr SettingKey smsposx{"smsposx", "SMSPosx", kTypeTaobao, "125", WhenMissing::UseDefault};
inline constexpr SettingKey phonenumber{"phonenumber", "phonenumber", kTypeTaobao, "", WhenMissing::KeepInMemory};
inline constexpr SettingKey smsplatform{"smsplatform", "smsplatform", kTypeTaobao, "0", WhenMissing::KeepInMemory};
inline constexpr SettingKey fetionlocal{"fetionLocal", "fetionlocal", kTypeTaobao, "", WhenMissing::UseDefault};
inline constexpr SettingKey fetionremote{"fetionRemote", "fetionremote", kTypeTaobao, "", WhenMissing::UseDefault};
// Also read as "qqlocal" / "qqremote"; the same rows.
inline constexpr SettingKey qqlocal{"qqLocal", "QQlocal", kTypeTaobao, "", WhenMissing::UseDefault};
inline constexpr SettingKey qqremote{"qqRemote", "QQremote", kTypeTaobao, "", WhenMissing::UseDefault};
inline constexpr SettingKey filterlongad{"FilterLongAd", "filterlongad", kTypeTaobao, "0", WhenMissing::KeepInMemory};
inline constexpr SettingKey longadlength{"longadlength", "longadlength", kTypeTaobao, "100", WhenMissing::UseDefault};
inline constexpr SettingKey filterofflinemsg{"filterofflinemsg", "filterofflinemsg", kTypeTaobao, "0", WhenMissing::KeepInMemory};
inline constexpr SettingKey writelog{"writelog", "writelog", kTypeTaobao, "0", WhenMissing::KeepInMemory};
// The days the today and current-month counters belong to, written "YYYY-MM-DD".
inline constexpr SettingKey todaydate{"todaydate", "todaydate", kTypeTaobao, "", WhenMissing::UseDefault};
inline constexpr SettingKey curmonthdate{"curmonthdate", "curmonthdate", kTypeTaobao, "", WhenMissing::UseDefault};
// Whether the owner's phone is told, through the other channel, when the chosen one
// can no longer forward.
inline constexpr SettingKey notifyowner{"notifyowner", "notifyowner", kTypeTaobao, "1", WhenMissing::UseDefault};
inline constexpr SettingKey newstyle2{"newstyle2", "newstyle2", kTypeGlobal, "0", WhenMissing::UseDefault};
// clang-format on
}  // namespace keys

// One usage counter: its key and where it lives in UsageCounters.
struct CounterKey {
    SettingKey key;
    CounterGroup UsageCounters::*group;
    std::int32_t CounterGroup::*field;
};

// Every setting above and the twelve counters, for listing and checking.
std::span<const SettingKey> allSettingKeys();
// The twelve counters in their save order: totals, current month, today; each
// group time, customer messages, replies, filtered advertising.
std::span<const CounterKey> counterKeys();

}  // namespace pelmo::store
