/*
 * Builds one display's wanted state from its present state and moves that state to and from JSON.
 * from copies the fields from a Display. encodeJson writes each optional member only when it is
 * set, and decodeJson reads those members back as optionals, so an absent key comes back as an
 * empty optional.
 */
#include "DisplayCore/Model/DisplayConfiguration.h"

#include "DisplayCore/Json/JsonCoding.h"
#include "DisplayCore/Model/Display.h"

namespace lumenta {

DisplayConfiguration DisplayConfiguration::from(const Display& display) {
    DisplayConfiguration configuration;
    configuration.displayID = display.id;
    configuration.mode = display.currentMode;
    configuration.origin = display.origin;
    configuration.softwareBrightness = display.softwareBrightness;
    configuration.mirrorSourceID = display.mirrorSourceID;
    configuration.isEnabled = display.isEnabled;
    // Rotation stays empty for a disabled display, so such a configuration carries no rotation.
    if (display.isEnabled) configuration.rotation = display.rotation;
    return configuration;
}

Json encodeJson(const DisplayConfiguration& configuration) {
    Json object{{"displayID", configuration.displayID},
                {"origin", encodeJson(configuration.origin)},
                {"softwareBrightness", configuration.softwareBrightness}};
    // Unset optionals are left out of the object, not written as null; the tests check presence,
    // so an isEnabled of false is still written and only a missing value is omitted.
    if (configuration.mode) object["mode"] = encodeJson(*configuration.mode);
    if (configuration.mirrorSourceID) object["mirrorSourceID"] = *configuration.mirrorSourceID;
    if (configuration.rotation) object["rotation"] = *configuration.rotation;
    if (configuration.isEnabled) object["isEnabled"] = *configuration.isEnabled;
    return object;
}

void decodeJson(const JsonReader& reader, DisplayConfiguration& configuration) {
    configuration.displayID = reader["displayID"].string();
    configuration.mode = reader.decodeOptional<DisplayMode>("mode");
    configuration.origin = reader["origin"].decode<DisplayOrigin>();
    configuration.softwareBrightness = reader["softwareBrightness"].number();
    configuration.mirrorSourceID = reader.decodeOptional<std::string>("mirrorSourceID");
    configuration.rotation = reader.decodeOptional<double>("rotation");
    configuration.isEnabled = reader.decodeOptional<bool>("isEnabled");
}

}  // namespace lumenta
