/*
 * Maps a settings event's JSON object to stored settings. Keys are found by a case-insensitive
 * search of every setting key in either spelling, values are turned into text, and each pair is
 * written to the ConfigStore in its own call.
 */
#include "simworld/SettingsEvent.h"

#include "platform/Text.h"

namespace pelmo::simworld {

std::optional<store::SettingKey> settingKeyFor(std::string_view key) {
    // A linear scan in which the first key matching on either spelling wins.
    for (const store::SettingKey& k : store::allSettingKeys()) {
        if (platform::text::equalsNoCase(k.written, key) ||
            platform::text::equalsNoCase(k.read, key)) {
            return k;
        }
    }
    return std::nullopt;
}

std::optional<std::string> settingValueText(const nlohmann::json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
    if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
    if (value.is_number()) return value.dump();
    return std::nullopt;
}

bool storeSettings(store::ConfigStore& store, const nlohmann::json& values) {
    bool ok = true;
    for (const auto& [name, value] : values.items()) {
        auto key = settingKeyFor(name);
        auto text = settingValueText(value);
        // A bad key or value marks the result false but does not stop the later entries.
        if (!key || !text) {
            ok = false;
            continue;
        }
        // The write comes before && ok, so it still runs after an earlier failure.
        ok = store.WriteConfig(key->propertyType, key->written, *text) && ok;
    }
    return ok;
}

}  // namespace pelmo::simworld
