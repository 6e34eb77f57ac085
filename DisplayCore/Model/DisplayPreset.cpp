/*
 * Captures the present state of a list of displays as a named preset and converts presets to and
 * from JSON. The id source and the clock are parameters, so a caller can fix both.
 */
#include "DisplayCore/Model/DisplayPreset.h"

#include "DisplayCore/Json/JsonCoding.h"
#include "DisplayCore/Model/Display.h"

namespace lumenta {

DisplayPreset DisplayPreset::make(std::string name, const std::vector<Display>& displays, const UuidSource& uuids,
                                  Date now) {
    DisplayPreset preset{.id = uuids(), .name = std::move(name), .createdAt = now};
    preset.configurations.reserve(displays.size());
    for (const auto& display : displays) preset.configurations.push_back(DisplayConfiguration::from(display));
    return preset;
}

Json encodeJson(const DisplayPreset& preset) {
    return Json{{"id", encodeJson(preset.id)},
                {"name", preset.name},
                {"createdAt", encodeJson(preset.createdAt)},
                {"configurations", encodeJsonArray(preset.configurations)}};
}

void decodeJson(const JsonReader& reader, DisplayPreset& preset) {
    preset.id = reader["id"].uuid();
    preset.name = reader["name"].string();
    preset.createdAt = reader["createdAt"].date();
    // Each configuration decodes through DisplayConfiguration's decodeJson, so absent optional
    // keys stay empty.
    preset.configurations = reader["configurations"].decodeArray<DisplayConfiguration>();
}

}  // namespace lumenta
