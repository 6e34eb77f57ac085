#include "DisplayCore/Persistence/SettingsStore.h"

#include "DisplayCore/Persistence/JSONFile.h"

namespace lumenta {

Preferences SettingsStore::load() const {
    Preferences preferences;
    try {
        preferences = JSONFile::read<Preferences>(url);
    } catch (const FileError& error) {
        if (error.isNotFound()) return Preferences{};
        throw;
    }
    preferences.validate();
    return preferences;
}

void SettingsStore::save(const Preferences& preferences) const {
    preferences.validate();
    JSONFile::write(preferences, url);
}

}  // namespace lumenta
