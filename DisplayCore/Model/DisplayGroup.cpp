/*
 * Creates display groups with sorted, repeat-free member lists and converts groups to and from
 * JSON.
 */
#include "DisplayCore/Model/DisplayGroup.h"

#include "DisplayCore/Json/JsonCoding.h"

#include <algorithm>

namespace lumenta {

DisplayGroup DisplayGroup::make(std::string name, std::vector<std::string> displayIDs, const UuidSource& uuids) {
    // Sorting puts equal ids side by side, which std::unique needs in order to drop every repeat;
    // {"b","a","b"} becomes {"a","b"}.
    std::sort(displayIDs.begin(), displayIDs.end());
    displayIDs.erase(std::unique(displayIDs.begin(), displayIDs.end()), displayIDs.end());
    return DisplayGroup{.id = uuids(), .name = std::move(name), .displayIDs = std::move(displayIDs)};
}

Json encodeJson(const DisplayGroup& group) {
    Json ids = Json::array();
    for (const auto& id : group.displayIDs) ids.push_back(id);
    return Json{{"id", encodeJson(group.id)}, {"name", group.name}, {"displayIDs", std::move(ids)}};
}

void decodeJson(const JsonReader& reader, DisplayGroup& group) {
    group.id = reader["id"].uuid();
    group.name = reader["name"].string();
    // Decoding keeps the ids as stored; sorting and repeat removal happen only in make.
    group.displayIDs = reader["displayIDs"].decodeArray<std::string>();
}

}  // namespace lumenta
