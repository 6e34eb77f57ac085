/*
 * Converts a display's four capability flags and its user notes to and from JSON, writing and
 * reading the same five keys.
 */
#include "DisplayCore/Model/DisplayCapabilities.h"

#include "DisplayCore/Json/JsonCoding.h"

namespace lumenta {

Json encodeJson(const DisplayCapabilities& capabilities) {
    // Empty notes are written as an explicit empty JSON array rather than through the vector
    // conversion.
    return Json{{"modes", capabilities.modes},
                {"arrangement", capabilities.arrangement},
                {"softwareDimming", capabilities.softwareDimming},
                {"pictureInPicture", capabilities.pictureInPicture},
                {"notes", capabilities.notes.empty() ? Json::array() : Json(capabilities.notes)}};
}

void decodeJson(const JsonReader& reader, DisplayCapabilities& capabilities) {
    capabilities.modes = reader["modes"].boolean();
    capabilities.arrangement = reader["arrangement"].boolean();
    capabilities.softwareDimming = reader["softwareDimming"].boolean();
    capabilities.pictureInPicture = reader["pictureInPicture"].boolean();
    // Notes are read as an array of strings, so a stored empty array decodes back to an empty
    // vector.
    capabilities.notes = reader["notes"].decodeArray<std::string>();
}

}  // namespace lumenta
