#pragma once

#include <string>
#include <vector>

#include "store/SettingKeys.h"

namespace pelmo::shell {

// One setting to store: its key in the key table and the value as text.
struct SettingEntry {
    store::SettingKey key;
    std::string value;
};

// A set of settings to check, store and apply in one go (Application::changeSettings).
struct SettingsChange {
    std::vector<SettingEntry> entries;
    // Load every setting again afterwards and refresh the main window (loadSettings),
    // as a save of the settings dialog does. Otherwise only the changed settings
    // are taken into the running ones.
    bool reload = false;
    // Apply the start-up switch afterwards (applyStartSwitch), as a save of the settings
    // dialog does; it must be among the entries.
    bool applyStartSwitch = false;
};

// What a change did. Exactly one of three: applied; refused by a check (nothing
// stored, nothing running changed); or not stored (nothing running changed).
struct SettingsOutcome {
    // The failed check's message, for the owner as it stands.
    std::string refusal;
    // The settings that could not be stored (their captions), and the store's error
    // (number followed directly by its message).
    std::vector<std::string> unsaved;
    std::string storeError;

    bool ok() const { return refusal.empty() && unsaved.empty(); }
    // What to tell the owner when it failed; empty when it did not.
    std::string message() const;
};

}  // namespace pelmo::shell
