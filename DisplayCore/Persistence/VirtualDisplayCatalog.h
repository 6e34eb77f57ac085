#pragma once

#include "DisplayCore/Json/JsonFwd.h"
#include "DisplayCore/Model/VirtualDisplayDefinition.h"

#include <cstdint>
#include <vector>

namespace lumenta {

// The user's virtual displays: the document of virtual-displays.json.
struct VirtualDisplayCatalog {
    int64_t schemaVersion = 1;
    // In the user's order.
    std::vector<VirtualDisplayDefinition> definitions;

    friend bool operator==(const VirtualDisplayCatalog&, const VirtualDisplayCatalog&) = default;

    // Version 1, at most 16 definitions with distinct ids and serial numbers,
    // then each definition in order; throws DisplayError::invalid at the first
    // broken rule.
    void validate() const;
};

// The most definitions a catalog holds.
inline constexpr size_t kVirtualDisplayLimit = 16;

// Every key is written and every key is required.
Json encodeJson(const VirtualDisplayCatalog& catalog);
void decodeJson(const JsonReader& reader, VirtualDisplayCatalog& catalog);

}  // namespace lumenta
