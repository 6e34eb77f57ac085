/*
 * Checks the limits that validate() enforces on virtual display modes, on definitions and on the
 * catalog that holds them, and the catalog's JSON form. Each validation case starts from a valid
 * definition and changes one thing. It then compares the single message thrown, or an empty string
 * when nothing is thrown. Further cases fix which rule wins when several fail at once. The
 * encoding tests compare exact bytes and round-trip through parsing. They also require every key
 * to be present, non-null and of the right type.
 */
#include "DisplayCore/Json/JsonCoding.h"
#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Json/JsonWriter.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Persistence/VirtualDisplayCatalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace lumenta {
namespace {

// Message for a definition's own rules: name, serial, density, mode count and repeated modes.
const std::string kStructureMessage = "Invalid virtual display name, serial, density, or mode list.";
// Message for catalog-wide rules: version, number of definitions and uniqueness.
const std::string kCatalogMessage =
    "Virtual display settings require version 1, at most 16 definitions, and unique IDs and serials.";
// HiDPI modes have a smaller maximum size (4096) than other modes (8192); which message is thrown
// follows the hiDPI flag passed in.
const std::string kHiDPIModeMessage =
    "Virtual display modes require 320–4096 × 200–4096 logical pixels and 24–240 Hz.";
const std::string kModeMessage = "Virtual display modes require 320–8192 × 200–8192 logical pixels and 24–240 Hz.";
// Non-finite and extreme values that probe the range checks.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int64_t kInt64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t kInt64Min = std::numeric_limits<int64_t>::min();

// Sets only the last of the 16 bytes, the last pair of hex digits in the printed form; for
// example, uuid(10) ends in 0a.
Uuid uuid(uint8_t last) {
    Uuid id;
    id.bytes[15] = last;
    return id;
}

// The identifier, name and serial differ by number, so definitions built with different numbers
// pass the catalog's uniqueness rules; number 1 gives serial 1001.
VirtualDisplayDefinition definition(uint8_t number = 1) {
    return VirtualDisplayDefinition{.id = uuid(number),
                                    .name = "Studio " + std::to_string(number),
                                    .serialNumber = 1000u + number,
                                    .hiDPI = true,
                                    .pixelsPerInch = 110,
                                    .modes = {{.width = 1920, .height = 1080, .refreshRate = 60}},
                                    .connectAtLaunch = false};
}

// The message validate() throws, or "" when it passes.
std::string failure(const std::function<void()>& check) {
    try {
        check();
    } catch (const DisplayError& error) {
        // Every validation failure must also have the invalid kind, besides the expected message.
        EXPECT_EQ(error.kind(), DisplayError::Kind::invalid);
        return error.what();
    }
    return "";
}

TEST(VirtualDisplayMode, ChecksSizeAgainstTheMaximumAndTheRefreshRange) {
    struct Case {
        int64_t width;
        int64_t height;
        double rate;
        bool hiDPI;
        std::string message;
    };
    // Both bounds are inclusive: 320×200 at 24 Hz and 8192×8192 at 240 Hz pass, while one pixel or
    // 0.01 Hz beyond them fails; with hiDPI the size limit drops to 4096, so 4097×2304 fails
    // there.
    const Case cases[] = {
        {8192, 8192, 240, false, ""},
        {320, 200, 24, false, ""},
        {4096, 4096, 60, true, ""},
        {319, 200, 60, false, kModeMessage},
        {320, 199, 60, false, kModeMessage},
        {8193, 1080, 60, false, kModeMessage},
        {4097, 2304, 60, true, kHiDPIModeMessage},
        {1920, 4097, 60, true, kHiDPIModeMessage},
        {1920, 1080, 23.99, false, kModeMessage},
        {1920, 1080, 240.01, false, kModeMessage},
        {1920, 1080, kNaN, true, kHiDPIModeMessage},
        {1920, 1080, kInfinity, false, kModeMessage},
        {1920, 1080, -kInfinity, false, kModeMessage},
        {kInt64Max, kInt64Max, 60, false, kModeMessage},
        {kInt64Min, 1080, 60, false, kModeMessage},
    };
    for (const auto& c : cases) {
        // NaN, both infinities and the 64-bit extremes are refused rather than passing a
        // comparison or overflowing.
        const VirtualDisplayMode mode{.width = c.width, .height = c.height, .refreshRate = c.rate};
        EXPECT_EQ(failure([&] { mode.validate(c.hiDPI); }), c.message) << c.width << "×" << c.height << "@" << c.rate;
    }
}

TEST(VirtualDisplayDefinition, StructureRulesGiveOneMessage) {
    // A zero-width joiner is refused on its own, so the family emoji joined with it is refused as
    // well.
    const std::string zeroWidthJoiner = "\u200D";
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    struct Case {
        const char* what;
        std::function<void(VirtualDisplayDefinition&)> change;
        std::string message;
    };
    // Names hold 1 to 128 characters, counted per character, so the four-byte emoji counts once
    // and leading or trailing spaces count too. A name that is only whitespace, contains a tab, a
    // line break or a zero-width joiner, or is ill-formed UTF-8 is refused. The serial must be
    // nonzero, the density finite and within 50–400 inclusive, and the modes must number 1–32 and
    // all differ.
    const Case cases[] = {
        {"valid", [](auto&) {}, ""},
        {"128 characters", [](auto& d) { d.name = std::string(128, 'x'); }, ""},
        {"129 characters", [](auto& d) { d.name = std::string(129, 'x'); }, kStructureMessage},
        {"128 counted with spaces", [](auto& d) { d.name = " " + std::string(126, 'x') + " "; }, ""},
        {"129 counted with spaces", [](auto& d) { d.name = std::string(128, 'x') + " "; }, kStructureMessage},
        {"emoji counts once", [](auto& d) { d.name = std::string(127, 'x') + "\U0001F600"; }, ""},
        {"empty", [](auto& d) { d.name = ""; }, kStructureMessage},
        {"spaces", [](auto& d) { d.name = "   "; }, kStructureMessage},
        {"ideographic space", [](auto& d) { d.name = "\u3000"; }, kStructureMessage},
        {"tab", [](auto& d) { d.name = "A\tB"; }, kStructureMessage},
        {"line break", [](auto& d) { d.name = "A\nB"; }, kStructureMessage},
        {"trailing line break", [](auto& d) { d.name = "AB\n"; }, kStructureMessage},
        {"zero-width joiner", [&](auto& d) { d.name = "A" + zeroWidthJoiner + "B"; }, kStructureMessage},
        {"joined emoji", [&](auto& d) { d.name = family; }, kStructureMessage},
        {"ill-formed UTF-8", [](auto& d) { d.name = "Studio \xFF"; }, kStructureMessage},
        {"serial 0", [](auto& d) { d.serialNumber = 0; }, kStructureMessage},
        {"serial max", [](auto& d) { d.serialNumber = 4294967295u; }, ""},
        {"50 ppi", [](auto& d) { d.pixelsPerInch = 50; }, ""},
        {"400 ppi", [](auto& d) { d.pixelsPerInch = 400; }, ""},
        {"49.9 ppi", [](auto& d) { d.pixelsPerInch = 49.9; }, kStructureMessage},
        {"400.1 ppi", [](auto& d) { d.pixelsPerInch = 400.1; }, kStructureMessage},
        {"infinite ppi", [](auto& d) { d.pixelsPerInch = kInfinity; }, kStructureMessage},
        {"NaN ppi", [](auto& d) { d.pixelsPerInch = kNaN; }, kStructureMessage},
        {"no modes", [](auto& d) { d.modes.clear(); }, kStructureMessage},
        {"32 modes",
         [](auto& d) {
             d.modes.clear();
             // 32 modes with distinct widths reach the limit exactly; the 33-mode list below
             // exceeds it by one.
             for (int i = 0; i < 32; ++i) d.modes.push_back({.width = 1000 + i, .height = 800, .refreshRate = 60});
         },
         ""},
        {"33 modes",
         [](auto& d) {
             d.modes.clear();
             for (int i = 0; i < 33; ++i) d.modes.push_back({.width = 1000 + i, .height = 800, .refreshRate = 60});
         },
         kStructureMessage},
        {"equal modes", [](auto& d) { d.modes.push_back(d.modes.front()); }, kStructureMessage},
        {"modes differing in rate only",
         [](auto& d) { d.modes.push_back({.width = 1920, .height = 1080, .refreshRate = 59.94}); }, ""},
        {"a mode out of range", [](auto& d) { d.modes.push_back({.width = 4097, .height = 2304, .refreshRate = 60}); },
         kHiDPIModeMessage},
        {"not HiDPI, a mode below the minimum",
         [](auto& d) {
             d.hiDPI = false;
             // The 319-wide mode fails the non-HiDPI minimum, so the message is the one for
             // ordinary modes.
             d.modes.push_back({.width = 319, .height = 200, .refreshRate = 60});
         },
         kModeMessage},
        {"not HiDPI, 8192 × 8192 at 240 Hz",
         [](auto& d) {
             d.hiDPI = false;
             // The largest non-HiDPI size at the highest rate is accepted.
             d.modes = {{.width = 8192, .height = 8192, .refreshRate = 240}};
         },
         ""},
        {"broken structure and broken modes",
         [](auto& d) {
             d.serialNumber = 0;
             // Structure rules are checked before modes: serial 0 decides the message although the
             // mode fails every range.
             d.modes = {{.width = 1, .height = 1, .refreshRate = kNaN}};
         },
         kStructureMessage},
    };
    for (const auto& c : cases) {
        VirtualDisplayDefinition d = definition();
        c.change(d);
        // Each case changes a fresh copy of definition(1).
        EXPECT_EQ(failure([&] { d.validate(); }), c.message) << c.what;
    }
}

TEST(VirtualDisplayDefinition, FirstFailingModeDecidesTheMessage) {
    VirtualDisplayDefinition d = definition();
    d.hiDPI = false;
    d.modes = {{.width = 1920, .height = 1080, .refreshRate = 60},
               {.width = 100, .height = 100, .refreshRate = 60},
               {.width = 9000, .height = 9000, .refreshRate = 60}};
    // Two of the three modes are out of range, one too small and one too large, yet validate
    // reports a single mode message.
    EXPECT_EQ(failure([&] { d.validate(); }), kModeMessage);
}

TEST(VirtualDisplayDefinition, MaximumPixelSize) {
    VirtualDisplayDefinition d = definition();
    d.modes = {{.width = 1920, .height = 1080, .refreshRate = 60}, {.width = 2560, .height = 1440, .refreshRate = 60}};
    // HiDPI doubles the largest logical size: 2560 × 2 = 5120 and 1440 × 2 = 2880; without HiDPI
    // the width is the plain 2560.
    EXPECT_EQ(d.maximumPixelWidth(), 5120);
    EXPECT_EQ(d.maximumPixelHeight(), 2880);
    d.hiDPI = false;
    EXPECT_EQ(d.maximumPixelWidth(), 2560);
    d.modes.clear();
    // With no modes both maxima are 0.
    EXPECT_EQ(d.maximumPixelWidth(), 0);
    EXPECT_EQ(d.maximumPixelHeight(), 0);
    // Doubling saturates instead of overflowing.
    d.hiDPI = true;
    d.modes = {{.width = kInt64Max, .height = kInt64Min, .refreshRate = 60}};
    // kInt64Max doubled stays kInt64Max, and kInt64Min doubled stays kInt64Min.
    EXPECT_EQ(d.maximumPixelWidth(), kInt64Max);
    EXPECT_EQ(d.maximumPixelHeight(), kInt64Min);
}

TEST(VirtualDisplayCatalog, CatalogRulesGiveOneMessageThenEachDefinitionIsChecked) {
    // Builds a catalog of definition(1) through definition(count), each with its own identifier
    // and serial.
    auto many = [](int count) {
        VirtualDisplayCatalog catalog;
        for (int i = 1; i <= count; ++i) catalog.definitions.push_back(definition(static_cast<uint8_t>(i)));
        return catalog;
    };
    struct Case {
        const char* what;
        VirtualDisplayCatalog catalog;
        std::string message;
    };
    std::vector<Case> cases = {
        {"empty", VirtualDisplayCatalog{}, ""},
        {"16 definitions", many(16), ""},
        {"17 definitions", many(17), kCatalogMessage},
    };
    // Any schema version other than 1 is refused.
    VirtualDisplayCatalog version = many(1);
    version.schemaVersion = 2;
    cases.push_back({"version 2", version, kCatalogMessage});
    VirtualDisplayCatalog sameSerial = many(3);
    sameSerial.definitions[2].serialNumber = sameSerial.definitions[0].serialNumber;
    cases.push_back({"same serial", sameSerial, kCatalogMessage});
    VirtualDisplayCatalog sameID = many(3);
    sameID.definitions[1].id = sameID.definitions[2].id;
    cases.push_back({"same id", sameID, kCatalogMessage});
    VirtualDisplayCatalog sameName = many(2);
    sameName.definitions[1].name = sameName.definitions[0].name;
    // Names may repeat; only identifiers and serials must be unique.
    cases.push_back({"same name", sameName, ""});
    // The catalog rule comes before the definitions' own rules.
    VirtualDisplayCatalog both = sameSerial;
    both.definitions[0].name = "";
    cases.push_back({"catalog and definition broken", both, kCatalogMessage});
    VirtualDisplayCatalog definitions = many(3);
    definitions.definitions[1].modes[0].refreshRate = 10;
    definitions.definitions[2].name = "";
    // Definitions are checked in order: the second definition's 10 Hz mode fails first with the
    // HiDPI mode message, before the third definition's empty name is reached.
    cases.push_back({"first broken definition decides", definitions, kHiDPIModeMessage});

    for (const auto& c : cases) EXPECT_EQ(failure([&] { c.catalog.validate(); }), c.message) << c.what;
}

TEST(VirtualDisplayCatalog, GoldenBytes) {
    // An empty catalog still writes its empty definitions array and version 1.
    EXPECT_EQ(writeJson(encodeJson(VirtualDisplayCatalog{})), "{\n  \"definitions\" : [\n\n  ],\n  \"schemaVersion\" : 1\n}");

    // Setting bytes 0 and 15 gives E6 at the start and AB at the end of the upper-case identifier.
    VirtualDisplayDefinition d = definition(0xAB);
    d.id.bytes[0] = 0xe6;
    d.name = "Desk / Left “A”";
    d.serialNumber = 4294967295u;
    d.pixelsPerInch = 109.5;
    d.modes = {{.width = 2560, .height = 1440, .refreshRate = 59.94}, {.width = 1920, .height = 1080, .refreshRate = 60}};
    d.connectAtLaunch = true;
    VirtualDisplayDefinition empty = definition(2);
    empty.hiDPI = false;
    // Encoding doesn't validate: a definition with no modes is written as it is, as an empty array
    // holding a blank line.
    empty.modes.clear();
    const VirtualDisplayCatalog catalog{.definitions = {d, empty}};
    // Modes keep the order they were given while keys are sorted; the slash and curly quotes in
    // the name are written unescaped, and the serial 4294967295 is written in full.
    EXPECT_EQ(writeJson(encodeJson(catalog)), R"({
  "definitions" : [
    {
      "connectAtLaunch" : true,
      "hiDPI" : true,
      "id" : "E6000000-0000-0000-0000-0000000000AB",
      "modes" : [
        {
          "height" : 1440,
          "refreshRate" : 59.94,
          "width" : 2560
        },
        {
          "height" : 1080,
          "refreshRate" : 60,
          "width" : 1920
        }
      ],
      "name" : "Desk / Left “A”",
      "pixelsPerInch" : 109.5,
      "serialNumber" : 4294967295
    },
    {
      "connectAtLaunch" : false,
      "hiDPI" : false,
      "id" : "00000000-0000-0000-0000-000000000002",
      "modes" : [

      ],
      "name" : "Studio 2",
      "pixelsPerInch" : 110,
      "serialNumber" : 1002
    }
  ],
  "schemaVersion" : 1
})");
    const Json parsed = parseJson(writeJson(encodeJson(catalog)));
    // Decoding the written bytes gives back a catalog equal to the one encoded.
    EXPECT_EQ(JsonReader(parsed).decode<VirtualDisplayCatalog>(), catalog);
}

TEST(VirtualDisplayCatalog, DecodingRequiresEveryKeyAndRefusesBadValues) {
    const Json valid = encodeJson(VirtualDisplayCatalog{.definitions = {definition()}});
    // Makes sure the base document decodes, so each case below fails only because of its own edit.
    ASSERT_NO_THROW((void)JsonReader(valid).decode<VirtualDisplayCatalog>());

    // Each case edits the valid document through a JSON pointer; a null value removes the key.
    struct Case {
        const char* pointer;
        Json value;
    };
    // Bad values include a fractional or string version and definitions given as an object. Also
    // an identifier that isn't a UUID or is a number, and a serial that is negative, above
    // 4294967295 or fractional. The rest put a number where a boolean belongs, a string where a
    // number belongs, and widths that are fractional, 1e300 or beyond the signed 64-bit range.
    const Case cases[] = {
        {"/schemaVersion", nullptr},
        {"/definitions", nullptr},
        {"/definitions/0/id", nullptr},
        {"/definitions/0/name", nullptr},
        {"/definitions/0/serialNumber", nullptr},
        {"/definitions/0/hiDPI", nullptr},
        {"/definitions/0/pixelsPerInch", nullptr},
        {"/definitions/0/modes", nullptr},
        {"/definitions/0/connectAtLaunch", nullptr},
        {"/definitions/0/modes/0/width", nullptr},
        {"/definitions/0/modes/0/height", nullptr},
        {"/definitions/0/modes/0/refreshRate", nullptr},
        {"/schemaVersion", 1.5},
        {"/schemaVersion", "1"},
        {"/definitions", Json::object()},
        {"/definitions/0/id", "not-a-uuid"},
        {"/definitions/0/id", 5},
        {"/definitions/0/name", Json::array()},
        {"/definitions/0/serialNumber", -1},
        {"/definitions/0/serialNumber", 4294967296LL},
        {"/definitions/0/serialNumber", 7.5},
        {"/definitions/0/hiDPI", 1},
        {"/definitions/0/pixelsPerInch", "110"},
        {"/definitions/0/connectAtLaunch", "false"},
        {"/definitions/0/modes/0/width", 1920.5},
        {"/definitions/0/modes/0/height", 1e300},
        {"/definitions/0/modes/0/width", 18446744073709551615ULL},
        {"/definitions/0/modes/0/refreshRate", true},
    };
    for (const auto& c : cases) {
        Json broken = valid;
        const Json::json_pointer pointer(c.pointer);
        // Erasing through the parent removes the key itself; assigning null instead would keep the
        // key, which the second check below covers.
        if (c.value.is_null()) broken[pointer.parent_pointer()].erase(pointer.back());
        else broken[pointer] = c.value;
        EXPECT_THROW((void)JsonReader(broken).decode<VirtualDisplayCatalog>(), JsonDecodingError) << c.pointer << " "
                                                                                                   << c.value;
        // An explicit null is refused like a missing key: there are no optional keys.
        Json nulled = valid;
        // Every pointer names a key of the valid document, so assigning null here replaces an
        // existing value rather than adding a key.
        nulled[pointer] = nullptr;
        EXPECT_THROW((void)JsonReader(nulled).decode<VirtualDisplayCatalog>(), JsonDecodingError) << c.pointer;
    }

    // Integral numbers written with a fraction part and lower-case UUIDs still read.
    Json relaxed = valid;
    // 1920.0 has no fraction part, so it reads as the integer 1920, unlike 1920.5 above.
    relaxed["definitions"][0]["modes"][0]["width"] = 1920.0;
    // The lower-case digit a decodes to a last byte of 10.
    relaxed["definitions"][0]["id"] = "00000000-0000-0000-0000-00000000000a";
    const auto decoded = JsonReader(relaxed).decode<VirtualDisplayCatalog>();
    EXPECT_EQ(decoded.definitions[0].modes[0].width, 1920);
    EXPECT_EQ(decoded.definitions[0].id, uuid(10));
}

}  // namespace
}  // namespace lumenta
