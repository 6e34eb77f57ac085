#include "bench/LibrarySettings.h"

#include "DisplayCore/Persistence/JSONFile.h"
#include "bench/DemoStore.h"

#include <filesystem>

namespace lumenta::bench {

Preferences withLibrary(Preferences preferences, int64_t count, const std::vector<Display>& displays) {
    preferences.presets.reserve(preferences.presets.size() + static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i)
        preferences.presets.push_back(DisplayPreset::make("Preset " + std::to_string(i + 1), displays));
    return preferences;
}

std::string settingsWithLibrary(int64_t count) {
    DemoStore seed("lumenta-launch-seed");
    if (!seed.store().persist(withLibrary(seed.store().preferences(), count, seed.store().displays()))) return {};
    try {
        return JSONFile::readBytes(seed.folder() / "settings.json");
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace lumenta::bench
