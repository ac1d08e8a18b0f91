#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "store/ConfigStore.h"
#include "store/SettingKeys.h"

namespace pelmo::simworld {

// The stored setting a scenario key names (matched without regard to case, in the
// spelling written or read), or nullopt.
std::optional<store::SettingKey> settingKeyFor(std::string_view key);
// A scenario value as stored text: strings as they are, numbers in decimal,
// true/false as 1/0; nullopt for anything else.
std::optional<std::string> settingValueText(const nlohmann::json& value);
// Stores every value of a settings event; false when a write failed (the store
// has shown its message box) or a key is unknown.
bool storeSettings(store::ConfigStore& store, const nlohmann::json& values);

}  // namespace pelmo::simworld
