#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "shell/SettingsChange.h"
#include "store/ConfigStore.h"
#include "store/SettingKeys.h"

namespace pelmo::sim {

// The stored setting a scenario key names (matched without regard to case, in the
// spelling written or read), or nullopt.
std::optional<store::SettingKey> settingKeyFor(std::string_view key);
// A scenario value as stored text: strings as they are, numbers in decimal,
// true/false as 1/0; nullopt for anything else.
std::optional<std::string> settingValueText(const nlohmann::json& value);
// The change a settings event asks of the running program: every value, then
// everything loaded again and the start-up switch applied when it is named, as
// the settings dialog does. Unknown keys and values
// that are no text are left out (the scenario check refuses them).
shell::SettingsChange settingsChange(const nlohmann::json& values);
// Stores every value of a settings event before the program runs, as the owner
// may have left the store (unchecked); the failure of the write, if any.
store::StoreResult storeSettings(store::ConfigStore& store, const nlohmann::json& values);

}  // namespace pelmo::sim
