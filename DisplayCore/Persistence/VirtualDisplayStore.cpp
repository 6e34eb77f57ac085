/*
 * Reads and writes virtual-displays.json through JSONFile, validating the catalog after reading
 * and before writing. A missing file gives version 1 with no definitions.
 */
#include "DisplayCore/Persistence/VirtualDisplayStore.h"

#include "DisplayCore/Persistence/JSONFile.h"

namespace lumenta {

VirtualDisplayCatalog VirtualDisplayStore::load() const {
    std::optional<VirtualDisplayCatalog> catalog = JSONFile::readIfPresent<VirtualDisplayCatalog>(url);
    if (!catalog) return VirtualDisplayCatalog{};
    catalog->validate();
    return *catalog;
}

void VirtualDisplayStore::save(const VirtualDisplayCatalog& catalog) const {
    catalog.validate();
    JSONFile::write(catalog, url);
}

}  // namespace lumenta
