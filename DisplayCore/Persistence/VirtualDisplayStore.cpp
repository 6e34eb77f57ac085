#include "DisplayCore/Persistence/VirtualDisplayStore.h"

#include "DisplayCore/Persistence/JSONFile.h"

namespace lumenta {

VirtualDisplayCatalog VirtualDisplayStore::load() const {
    VirtualDisplayCatalog catalog;
    try {
        catalog = JSONFile::read<VirtualDisplayCatalog>(url);
    } catch (const FileError& error) {
        if (error.isNotFound()) return VirtualDisplayCatalog{};
        throw;
    }
    catalog.validate();
    return catalog;
}

void VirtualDisplayStore::save(const VirtualDisplayCatalog& catalog) const {
    catalog.validate();
    JSONFile::write(catalog, url);
}

}  // namespace lumenta
