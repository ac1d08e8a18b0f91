/*
 * Turns a setting's stored text into a SettingValue by its key's rules, and writes usable values
 * or defaults into Settings through the key's member pointers.
 */
#include "shell/SettingValue.h"

#include "platform/Text.h"

namespace pelmo::shell {

SettingValue readSettingValue(const store::SettingKey& key, std::string_view text) {
    SettingValue value;
    value.text = std::string(text);
    // Empty text stays Missing before any check, so an empty number setting is never Unusable; any
    // non-empty text is usable for non-number keys.
    if (text.empty()) return value;
    if (!key.isNumber()) {
        value.state = SettingValue::Usable;
        return value;
    }
    const auto number = platform::text::parseWholeNumber(text);
    // Both "abc" and a number the key's usable() rejects give Unusable, with the text still
    // recorded.
    if (!number || !key.usable(*number)) {
        value.state = SettingValue::Unusable;
        return value;
    }
    value.state = SettingValue::Usable;
    value.number = *number;
    return value;
}

void applySettingValue(store::Settings& settings, const store::SettingKey& key,
                       const SettingValue& value) {
    if (value.state != SettingValue::Usable) return;
    if (key.text) settings.*key.text = value.text;
    if (key.number) settings.*key.number = value.number;
}

void applySettingDefault(store::Settings& settings, const store::SettingKey& key) {
    if (key.text) settings.*key.text = std::string(key.defaultValue);
    if (key.number) {
        // A default that does not parse as a whole number sets 0.
        settings.*key.number = platform::text::parseWholeNumber(key.defaultValue).value_or(0);
    }
}

std::string settingCaption(const store::SettingKey& key) {
    return std::string(key.caption.empty() ? key.written : key.caption);
}

}  // namespace pelmo::shell
