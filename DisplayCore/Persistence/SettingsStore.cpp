/*
 * Reads and writes settings.json through JSONFile, validating after reading and before writing, so
 * a document that breaks a rule is neither returned nor written.
 */
#include "DisplayCore/Persistence/SettingsStore.h"

#include "DisplayCore/Persistence/JSONFile.h"

namespace lumenta {

Preferences SettingsStore::load() const {
    std::optional<Preferences> preferences = JSONFile::readIfPresent<Preferences>(url);
    if (!preferences) return Preferences{};
    preferences->validate();
    return *preferences;
}

void SettingsStore::save(const Preferences& preferences) const {
    preferences.validate();
    JSONFile::write(preferences, url);
}

}  // namespace lumenta
