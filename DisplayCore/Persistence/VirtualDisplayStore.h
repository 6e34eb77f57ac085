#pragma once

#include "DisplayCore/Persistence/VirtualDisplayCatalog.h"

#include <filesystem>

namespace lumenta {

// Reads and writes virtual-displays.json on every call; keeps nothing.
struct VirtualDisplayStore {
    std::filesystem::path url;

    // A missing file is an empty catalog (nothing is written). A file that
    // cannot be read or decoded throws FileError or JsonDecodingError; a
    // catalog that breaks a rule throws DisplayError. The file is never touched.
    VirtualDisplayCatalog load() const;

    // Validates first (nothing is written when that throws), then replaces the
    // file atomically, creating its folder.
    void save(const VirtualDisplayCatalog& catalog) const;
};

}  // namespace lumenta
