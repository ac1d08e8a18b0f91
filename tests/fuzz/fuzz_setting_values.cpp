// Stored setting values as another program or a damaged store may leave them: each
// key of the table takes the text, and a usable value is one the key can work with.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/SettingValue.h"
#include "store/SettingKeys.h"
#include "store/Settings.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

void takeAs(const pelmo::store::SettingKey& key, std::string_view text,
            pelmo::store::Settings& settings) {
    using pelmo::shell::SettingValue;
    const SettingValue value = pelmo::shell::readSettingValue(key, text);
    check(value.text == text);
    check((value.state == SettingValue::Missing) == text.empty());
    if (value.state == SettingValue::Usable && key.isNumber()) check(key.usable(value.number));
    if (!key.isNumber()) check(value.state != SettingValue::Unusable);
    pelmo::shell::applySettingValue(settings, key, value);
    (void)pelmo::shell::settingCaption(key);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    pelmo::store::Settings settings;
    for (const auto& key : pelmo::store::allSettingKeys()) takeAs(key, text, settings);
    for (const auto& counter : pelmo::store::counterKeys()) takeAs(counter.key, text, settings);
    (void)pelmo::store::findSettingKey(text);
    return 0;
}
