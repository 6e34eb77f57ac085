#pragma once

#include "DisplayCore/Persistence/Preferences.h"

#include <filesystem>

namespace lumenta {

// Reads and writes settings.json on every call; keeps nothing.
struct SettingsStore {
    std::filesystem::path url;

    // A missing file gives Preferences() (nothing is written). A file that
    // cannot be read or decoded throws FileError or JsonDecodingError; a
    // document that breaks a rule throws DisplayError. The file is never touched.
    Preferences load() const;

    // Validates first (nothing is written when that throws), then replaces the
    // file atomically, creating its folder.
    void save(const Preferences& preferences) const;
};

}  // namespace lumenta
