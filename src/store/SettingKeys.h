#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string_view>

#include "store/Settings.h"
#include "store/UsageCounters.h"

namespace pelmo::store {

inline constexpr std::string_view kTypeTaobao = "taobao";
inline constexpr std::string_view kTypeGlobal = "global";

// What loading does when a stored value is missing, empty or not usable.
enum class WhenMissing {
    UseDefault,    // the setting takes defaultValue
    KeepInMemory,  // the setting keeps what it holds (defaultValue at start-up)
};

// Whether a stored whole number can be used; text settings take any text.
using NumberCheck = bool (*)(std::int64_t);

// One stored setting. Writers and the loader spell some keys in different letter
// case; the store matches them without regard to case, so both name one row.
struct SettingKey {
    std::string_view written;
    std::string_view read;
    std::string_view propertyType;
    std::string_view defaultValue;
    WhenMissing whenMissing;
    // Set for whole-number settings: the values the program can work with. Any
    // other stored value counts as missing.
    NumberCheck usable = nullptr;
    // Where loading puts the value (at most one is set; neither for values that
    // are not held in Settings, such as the counters and the start-up switch).
    std::string Settings::*text = nullptr;
    int Settings::*number = nullptr;
    // The name the owner knows the setting by.
    std::string_view caption = {};

    bool isNumber() const { return usable != nullptr; }
};

namespace checks {
constexpr bool zeroOrOne(std::int64_t v) { return v == 0 || v == 1; }
constexpr bool channel(std::int64_t v) { return v >= 0 && v <= 2; }
constexpr bool iconPosition(std::int64_t v) { return v == 55 || v == 125; }
// Above 0: a limit of 0 or less would take every message for advertising.
constexpr bool adLength(std::int64_t v) { return v >= 1 && v <= 1'000'000; }
constexpr bool styleIndex(std::int64_t v) { return v >= 0 && v <= 3; }
constexpr bool int32(std::int64_t v) {
    return v >= std::numeric_limits<std::int32_t>::min() &&
           v <= std::numeric_limits<std::int32_t>::max();
}
}  // namespace checks

namespace keys {
using W = WhenMissing;
using S = Settings;
// clang-format off
inline constexpr SettingKey taobaoid{"taobaoid", "taobaoid", kTypeTaobao, "", W::UseDefault, nullptr, &S::taobaoid, nullptr, "淘宝账号"};
inline constexpr SettingKey enabledogonstart{"enabledogonstart", "enabledogonstart", kTypeTaobao, "", W::KeepInMemory, checks::zeroOrOne, nullptr, nullptr, "启动即启用Pelmo监视"};
inline constexpr SettingKey smsposx{"smsposx", "SMSPosx", kTypeTaobao, "125", W::UseDefault, checks::iconPosition, nullptr, &S::SMSPosx, "移动旺旺图标位置"};
inline constexpr SettingKey phonenumber{"phonenumber", "phonenumber", kTypeTaobao, "", W::KeepInMemory, nullptr, &S::phonenumber, nullptr, "手机账号"};
inline constexpr SettingKey smsplatform{"smsplatform", "smsplatform", kTypeTaobao, "0", W::KeepInMemory, checks::channel, nullptr, &S::smsplatform, "信息转发方式"};
inline constexpr SettingKey fetionlocal{"fetionLocal", "fetionlocal", kTypeTaobao, "", W::UseDefault, nullptr, &S::fetionlocal, nullptr, "飞信本地账号"};
inline constexpr SettingKey fetionremote{"fetionRemote", "fetionremote", kTypeTaobao, "", W::UseDefault, nullptr, &S::fetionremote, nullptr, "飞信移动账号"};
// Also read as "qqlocal" / "qqremote"; the same rows.
inline constexpr SettingKey qqlocal{"qqLocal", "QQlocal", kTypeTaobao, "", W::UseDefault, nullptr, &S::qqlocal, nullptr, "QQ本地账号"};
inline constexpr SettingKey qqremote{"qqRemote", "QQremote", kTypeTaobao, "", W::UseDefault, nullptr, &S::qqremote, nullptr, "QQ移动账号"};
inline constexpr SettingKey filterlongad{"FilterLongAd", "filterlongad", kTypeTaobao, "0", W::KeepInMemory, checks::zeroOrOne, nullptr, &S::filterlongad, "过滤超长信息"};
inline constexpr SettingKey longadlength{"longadlength", "longadlength", kTypeTaobao, "100", W::UseDefault, checks::adLength, nullptr, &S::longadlength, "过滤信息长度"};
inline constexpr SettingKey filterofflinemsg{"filterofflinemsg", "filterofflinemsg", kTypeTaobao, "0", W::KeepInMemory, checks::zeroOrOne, nullptr, &S::filterofflinemsg, "过滤离线消息"};
inline constexpr SettingKey writelog{"writelog", "writelog", kTypeTaobao, "0", W::KeepInMemory, checks::zeroOrOne, nullptr, &S::writelog, "记录日志"};
// The days the today and current-month counters belong to, written "YYYY-MM-DD".
inline constexpr SettingKey todaydate{"todaydate", "todaydate", kTypeTaobao, "", W::UseDefault};
inline constexpr SettingKey curmonthdate{"curmonthdate", "curmonthdate", kTypeTaobao, "", W::UseDefault};
// Whether the owner's phone is told, through the other channel, when the chosen one
// can no longer forward.
inline constexpr SettingKey notifyowner{"notifyowner", "notifyowner", kTypeTaobao, "1", W::UseDefault, checks::zeroOrOne, nullptr, &S::notifyowner, "通知手机通道故障"};
// Whether the owner's phone gets a short answer when a reply from it was not typed
// into its chat.
inline constexpr SettingKey replynotice{"replynotice", "replynotice", kTypeTaobao, "1", W::UseDefault, checks::zeroOrOne, nullptr, &S::replynotice, "回复未送出时告知手机"};
inline constexpr SettingKey newstyle2{"newstyle2", "newstyle2", kTypeGlobal, "0", W::UseDefault, checks::styleIndex, nullptr, nullptr, "风格"};
// clang-format on
}  // namespace keys

// One usage counter: its key and where it lives in UsageCounters.
struct CounterKey {
    SettingKey key;
    CounterGroup UsageCounters::*group;
    std::int32_t CounterGroup::*field;
};

// Every setting above and the twelve counters, for listing and checking. The
// settings come in the order loading walks them.
std::span<const SettingKey> allSettingKeys();
// The twelve counters in their save order: totals, current month, today; each
// group time, customer messages, replies, filtered advertising.
std::span<const CounterKey> counterKeys();
// The key named by either spelling (without regard to case), or nullptr.
const SettingKey* findSettingKey(std::string_view name);

}  // namespace pelmo::store
