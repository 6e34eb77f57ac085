#pragma once

#include "DisplayCore/Json/JsonFwd.h"
#include "DisplayCore/Support/Uuid.h"

#include <string>
#include <vector>

namespace lumenta {

// A named set of displays that are dimmed together.
struct DisplayGroup {
    Uuid id;
    std::string name;
    // Members by Display::id.
    std::vector<std::string> displayIDs;

    friend bool operator==(const DisplayGroup&, const DisplayGroup&) = default;

    // A new group: a new id, the name as given, the ids without repeats in
    // ascending byte order.
    static DisplayGroup make(std::string name, std::vector<std::string> displayIDs,
                             const UuidSource& uuids = Uuid::random);
};

Json encodeJson(const DisplayGroup& group);
void decodeJson(const JsonReader& reader, DisplayGroup& group);

}  // namespace lumenta
