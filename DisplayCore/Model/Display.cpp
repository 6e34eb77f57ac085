/*
 * Encodes a Display as a JSON object and decodes one back, delegating nested records to their own
 * encodeJson and decodeJson overloads. Optional fields are written only when present, so absence
 * is a missing key. Decoding treats a missing key and null alike for currentMode, mirrorSourceID,
 * isEnabled and hdr. Every other key is required, and a missing one throws JsonDecodingError
 * naming it.
 */
#include "DisplayCore/Model/Display.h"

#include "DisplayCore/Json/JsonCoding.h"

namespace lumenta {

Json encodeJson(const Display& display) {
    // The listed order does not matter; the tree keeps keys in ascending order.
    Json object{{"id", display.id},
                {"systemID", display.systemID},
                {"name", display.name},
                {"vendorID", display.vendorID},
                {"modelID", display.modelID},
                {"serialNumber", display.serialNumber},
                {"isBuiltIn", display.isBuiltIn},
                {"isMain", display.isMain},
                {"rotation", display.rotation},
                {"origin", encodeJson(display.origin)},
                {"modes", encodeJsonArray(display.modes)},
                {"softwareBrightness", display.softwareBrightness},
                {"capabilities", encodeJson(display.capabilities)},
                {"isEnabled", display.isEnabled},
                {"hdr", encodeJson(display.hdr)}};
    // Absent optionals leave the key out rather than writing null.
    if (display.currentMode) object["currentMode"] = encodeJson(*display.currentMode);
    if (display.mirrorSourceID) object["mirrorSourceID"] = *display.mirrorSourceID;
    return object;
}

void decodeJson(const JsonReader& reader, Display& display) {
    display.id = reader["id"].string();
    // uint32 refuses negative values and values above 4294967295, and a fractional value fails as
    // not whole.
    display.systemID = reader["systemID"].uint32();
    display.name = reader["name"].string();
    display.vendorID = reader["vendorID"].uint32();
    display.modelID = reader["modelID"].uint32();
    display.serialNumber = reader["serialNumber"].uint32();
    display.isBuiltIn = reader["isBuiltIn"].boolean();
    display.isMain = reader["isMain"].boolean();
    // Rotation and softwareBrightness are read as any finite number; no range is checked here.
    display.rotation = reader["rotation"].number();
    display.origin = reader["origin"].decode<DisplayOrigin>();
    display.currentMode = reader.decodeOptional<DisplayMode>("currentMode");
    display.modes = reader["modes"].decodeArray<DisplayMode>();
    display.softwareBrightness = reader["softwareBrightness"].number();
    display.mirrorSourceID = reader.decodeOptional<std::string>("mirrorSourceID");
    display.capabilities = reader["capabilities"].decode<DisplayCapabilities>();
    // A missing or null isEnabled decodes as enabled, matching the field's default.
    display.isEnabled = reader.decodeOptional<bool>("isEnabled").value_or(true);
    // A missing or null hdr decodes as HDRStatus::unsupported.
    display.hdr = reader.decodeOptional<HDRStatus>("hdr").value_or(HDRStatus::unsupported);
}

}  // namespace lumenta
