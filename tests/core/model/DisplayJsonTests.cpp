/*
 * Pins the JSON form of Display and DisplayConfiguration. encodeJson builds a Json tree, and
 * writeJson prints it with keys in alphabetical order, two spaces of indentation per level and " :
 * " between key and value. parseJson and JsonReader::decode turn those bytes back into the model.
 * Golden-byte tests fix the exact output for a fully populated display and a minimal one, and
 * round trips show that decoding what was written gives an equal value. Other cases remove or
 * corrupt one key at a time to show which fields have defaults and which make decoding throw
 * JsonDecodingError.
 */
#include "DisplayCore/Json/JsonCoding.h"
#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Json/JsonWriter.h"
#include "DisplayCore/Model/Display.h"
#include "DisplayCore/Model/DisplayConfiguration.h"

#include <gtest/gtest.h>

namespace lumenta {
namespace {

// Sets every optional field to a non-default value so the golden bytes cover each key. The serial
// number 4294967295 is the largest 32-bit unsigned value, and the origin has a negative x.
Display fullDisplay() {
    DisplayMode current{.id = "cgs:12", .width = 1512, .height = 982, .pixelWidth = 3024, .pixelHeight = 1964,
                        .refreshRate = 120, .minimumRefreshRate = 24, .isVariableRefresh = true,
                        .isProMotion = true, .bitsPerComponent = 10};
    // The current mode is also the only entry of modes, so the same object is written twice in the
    // output below.
    return Display{.id = "37D8832A-2D66-02CA-B9F7-8F30A301B230", .systemID = 1, .name = "Built-in/Retina",
                   .vendorID = 1552, .modelID = 41270, .serialNumber = 4294967295u, .isBuiltIn = true,
                   .isMain = true, .rotation = 90, .origin = {.x = -1512, .y = 0}, .currentMode = current,
                   .modes = {current}, .softwareBrightness = 0.15, .mirrorSourceID = "other",
                   .capabilities = {.modes = true, .arrangement = true, .softwareDimming = true,
                                    .pictureInPicture = false, .notes = {"Shared identity."}},
                   .isEnabled = false, .hdr = HDRStatus::on};
}

// Field order in the struct has no effect on the output: keys are sorted, so capabilities comes
// first and vendorID last. The brightness 0.15 prints with no extra digits.
TEST(DisplayJson, FullDisplayGoldenBytes) {
    EXPECT_EQ(writeJson(encodeJson(fullDisplay())),
              R"({
  "capabilities" : {
    "arrangement" : true,
    "modes" : true,
    "notes" : [
      "Shared identity."
    ],
    "pictureInPicture" : false,
    "softwareDimming" : true
  },
  "currentMode" : {
    "bitsPerComponent" : 10,
    "height" : 982,
    "id" : "cgs:12",
    "isProMotion" : true,
    "isVariableRefresh" : true,
    "minimumRefreshRate" : 24,
    "pixelHeight" : 1964,
    "pixelWidth" : 3024,
    "refreshRate" : 120,
    "width" : 1512
  },
  "hdr" : "on",
  "id" : "37D8832A-2D66-02CA-B9F7-8F30A301B230",
  "isBuiltIn" : true,
  "isEnabled" : false,
  "isMain" : true,
  "mirrorSourceID" : "other",
  "modelID" : 41270,
  "modes" : [
    {
      "bitsPerComponent" : 10,
      "height" : 982,
      "id" : "cgs:12",
      "isProMotion" : true,
      "isVariableRefresh" : true,
      "minimumRefreshRate" : 24,
      "pixelHeight" : 1964,
      "pixelWidth" : 3024,
      "refreshRate" : 120,
      "width" : 1512
    }
  ],
  "name" : "Built-in/Retina",
  "origin" : {
    "x" : -1512,
    "y" : 0
  },
  "rotation" : 90,
  "serialNumber" : 4294967295,
  "softwareBrightness" : 0.15,
  "systemID" : 1,
  "vendorID" : 1552
})");
}

TEST(DisplayJson, MinimalDisplayGoldenBytesAndRoundTrip) {
    const Display minimal{.id = "d", .name = "N"};
    const std::string bytes = writeJson(encodeJson(minimal));
    // Unset optionals such as currentMode and mirrorSourceID are left out entirely rather than
    // written as null. Empty arrays print as an opening bracket, a blank line and a closing
    // bracket. The defaults show up as isEnabled true, hdr "unsupported" and softwareBrightness 1.
    EXPECT_EQ(bytes, R"({
  "capabilities" : {
    "arrangement" : false,
    "modes" : false,
    "notes" : [

    ],
    "pictureInPicture" : false,
    "softwareDimming" : false
  },
  "hdr" : "unsupported",
  "id" : "d",
  "isBuiltIn" : false,
  "isEnabled" : true,
  "isMain" : false,
  "modelID" : 0,
  "modes" : [

  ],
  "name" : "N",
  "origin" : {
    "x" : 0,
    "y" : 0
  },
  "rotation" : 0,
  "serialNumber" : 0,
  "softwareBrightness" : 1,
  "systemID" : 0,
  "vendorID" : 0
})");
    // Decoding the written bytes must give a value equal to the source, for both the minimal and
    // the full display, so every key that is written is also read back.
    const Json parsed = parseJson(bytes);
    EXPECT_EQ(JsonReader(parsed).decode<Display>(), minimal);
    const Json full = parseJson(writeJson(encodeJson(fullDisplay())));
    EXPECT_EQ(JsonReader(full).decode<Display>(), fullDisplay());
}

// Only isEnabled and hdr may be missing. An unknown key is ignored, and a null mirrorSourceID
// decodes as an absent one.
TEST(DisplayJson, DefaultsOnlyIsEnabledAndHdr) {
    // isEnabled is set to true so that the value decoded after the key is erased can only come
    // from the default.
    Json document = encodeJson(Display{.id = "d", .name = "N", .isEnabled = true});
    document.erase("isEnabled");
    document.erase("hdr");
    document["unknownKey"] = 5;
    document["mirrorSourceID"] = nullptr;
    const Display decoded = JsonReader(document).decode<Display>();
    EXPECT_TRUE(decoded.isEnabled);
    EXPECT_EQ(decoded.hdr, HDRStatus::unsupported);
    EXPECT_FALSE(decoded.mirrorSourceID.has_value());

    struct Case {
        const char* key;
        Json value;  // null: remove the key
    };
    // Each case breaks one key of the full display. Some cases remove a required key: name,
    // softwareBrightness or capabilities. Others store a value of the wrong type or range: an
    // unknown hdr name, a negative vendorID, a systemID of 4294967296 (one past the 32-bit
    // unsigned range), a fractional serialNumber, a string for a boolean, or an object where modes
    // needs an array.
    const Case failing[] = {{"name", nullptr},         {"softwareBrightness", nullptr}, {"hdr", "dim"},
                            {"vendorID", -1},          {"systemID", 4294967296.0},      {"serialNumber", 2.5},
                            {"isMain", "true"},        {"modes", Json::object()},       {"capabilities", nullptr}};
    for (const auto& c : failing) {
        // Each case starts again from a fresh encoding, so only one key is broken per case, and
        // the key name is added to the failure message.
        Json broken = encodeJson(fullDisplay());
        if (c.value.is_null()) broken.erase(c.key);
        else broken[c.key] = c.value;
        EXPECT_THROW((void)JsonReader(broken).decode<Display>(), JsonDecodingError) << c.key;
    }
    Json badOrigin = encodeJson(fullDisplay());
    // 2147483648 is one past the largest 32-bit signed integer, so nested origin coordinates are
    // range-checked as well.
    badOrigin["origin"]["x"] = 2147483648LL;
    EXPECT_THROW((void)JsonReader(badOrigin).decode<Display>(), JsonDecodingError);
}

// from copies the id, current mode, origin, brightness and mirror source, and keeps rotation only
// while the display is enabled.
TEST(DisplayConfiguration, FromDisplayCopiesStateAndRotationOnlyWhenEnabled) {
    Display display = fullDisplay();
    display.isEnabled = true;
    DisplayConfiguration enabled = DisplayConfiguration::from(display);
    EXPECT_EQ(enabled.displayID, display.id);
    EXPECT_EQ(enabled.mode, display.currentMode);
    EXPECT_EQ(enabled.origin, display.origin);
    EXPECT_EQ(enabled.softwareBrightness, 0.15);
    EXPECT_EQ(enabled.mirrorSourceID, "other");
    EXPECT_EQ(enabled.rotation, 90.0);
    EXPECT_EQ(enabled.isEnabled, true);

    // Once the display is off, rotation is dropped. The absent rotation is left out of the encoded
    // object instead of being written as null, and it still round-trips.
    display.isEnabled = false;
    const DisplayConfiguration off = DisplayConfiguration::from(display);
    EXPECT_EQ(off.isEnabled, false);
    EXPECT_FALSE(off.rotation.has_value());

    const Json encoded = encodeJson(off);
    EXPECT_FALSE(encoded.contains("rotation"));
    EXPECT_EQ(JsonReader(encoded).decode<DisplayConfiguration>(), off);
    // A configuration with only displayID set encodes just displayID, a zero origin and
    // softwareBrightness 1, and the slash in the id is written without escaping.
    EXPECT_EQ(writeJson(encodeJson(DisplayConfiguration{.displayID = "a/b"})),
              "{\n  \"displayID\" : \"a/b\",\n  \"origin\" : {\n    \"x\" : 0,\n    \"y\" : 0\n  },\n"
              "  \"softwareBrightness\" : 1\n}");
}

}  // namespace
}  // namespace lumenta
