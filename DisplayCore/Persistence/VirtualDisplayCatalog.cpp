/*
 * Checks the virtual display catalog and converts it to and from JSON. validate applies the
 * catalog-wide rules before each definition's own checks.
 */
#include "DisplayCore/Persistence/VirtualDisplayCatalog.h"

#include "DisplayCore/Json/JsonCoding.h"
#include "DisplayCore/Model/DisplayError.h"

namespace lumenta {

namespace {

// True when any two definitions share an id or a serial number. Because validate checks the size
// limit first, this compares at most 120 pairs.
bool hasRepeats(const std::vector<VirtualDisplayDefinition>& definitions) {
    // At most 16 definitions by the time this runs.
    for (size_t i = 0; i < definitions.size(); ++i) {
        for (size_t j = i + 1; j < definitions.size(); ++j) {
            if (definitions[i].id == definitions[j].id ||
                definitions[i].serialNumber == definitions[j].serialNumber) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

void VirtualDisplayCatalog::validate() const {
    // The || stops at the first failing test, so hasRepeats never runs on an oversized list.
    if (schemaVersion != 1 || definitions.size() > kVirtualDisplayLimit || hasRepeats(definitions)) {
        throw DisplayError::invalid(
            "Virtual display settings require version 1, at most 16 definitions, and unique IDs and serials.");
    }
    // Definitions are checked in order, so the first invalid one throws.
    for (const auto& definition : definitions) definition.validate();
}

Json encodeJson(const VirtualDisplayCatalog& catalog) {
    return Json{{"schemaVersion", catalog.schemaVersion}, {"definitions", encodeJsonArray(catalog.definitions)}};
}

void decodeJson(const JsonReader& reader, VirtualDisplayCatalog& catalog) {
    // Both values are taken as read; checking them is left to validate.
    catalog.schemaVersion = reader["schemaVersion"].int64();
    catalog.definitions = reader["definitions"].decodeArray<VirtualDisplayDefinition>();
}

}  // namespace lumenta
