#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/SettingKeys.h"
#include "store/Settings.h"

namespace pelmo::shell {

// A setting's text as its key takes it: missing (empty), usable, or unusable (a
// whole-number setting whose text is no whole number or outside its range).
struct SettingValue {
    enum State { Missing, Usable, Unusable };
    State state = Missing;
    std::string text;
    std::int32_t number = 0;  // for usable whole-number settings
};

SettingValue readSettingValue(const store::SettingKey& key, std::string_view text);
// Puts a usable value where the key keeps it in Settings; nothing for other values
// or keys held elsewhere.
void applySettingValue(store::Settings& settings, const store::SettingKey& key,
                       const SettingValue& value);
// Puts the key's default where the key keeps it in Settings.
void applySettingDefault(store::Settings& settings, const store::SettingKey& key);
// The name the owner knows the setting by ("信息转发方式"), or its key.
std::string settingCaption(const store::SettingKey& key);

}  // namespace pelmo::shell
