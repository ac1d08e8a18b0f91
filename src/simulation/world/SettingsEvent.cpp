/*
 * Turns a settings event's JSON object into store form. Keys are looked up in the store's setting
 * table and values are rendered as text. The result is either packed into a SettingsChange for the
 * running program or written straight to a ConfigStore.
 */
#include "simulation/world/SettingsEvent.h"

namespace pelmo::sim {

std::optional<store::SettingKey> settingKeyFor(std::string_view key) {
    if (const store::SettingKey* k = store::findSettingKey(key)) return *k;
    return std::nullopt;
}

std::optional<std::string> settingValueText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    // A non-integer number keeps its JSON text, so 0.25 becomes "0.25". Integers go through int64,
    // so 3 becomes "3".
    if (value.is_number()) return value.dump();
    return std::nullopt;
}

shell::SettingsChange settingsChange(const nlohmann::json& values) {
    shell::SettingsChange change;
    // Both flags are set on every change. The interpreter clears applyStartSwitch before "start".
    change.reload = true;
    change.applyStartSwitch = true;
    for (const auto& [name, value] : values.items()) {
        auto key = settingKeyFor(name);
        auto text = settingValueText(value);
        if (key && text) change.entries.push_back({*key, *text});
    }
    return change;
}

store::StoreResult storeSettings(store::ConfigStore& store, const nlohmann::json& values) {
    std::vector<store::ConfigEntry> rows;
    for (const shell::SettingEntry& e : settingsChange(values).entries) {
        // Each row takes the key's written spelling, even when the event used the read one. All
        // rows go in one WriteConfigs call, which runs as a single transaction.
        rows.push_back({std::string(e.key.propertyType), std::string(e.key.written), e.value});
    }
    return store.WriteConfigs(rows);
}

}  // namespace pelmo::sim
