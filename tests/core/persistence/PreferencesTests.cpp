/*
 * Tests Preferences, the saved settings document: its defaults, the order in which validate
 * reports the first broken rule, toggling and matching favourite modes through ResolutionGroup,
 * equality, and JSON coding. The helpers build presets, groups and modes with fixed ids and dates
 * so encoded bytes can be compared exactly. The coding tests pin the tree writer's output as
 * golden bytes. They check that JSONFile::encode's text writer gives the same bytes and refuses
 * the same values with the same message. They also check that decoding needs every required key
 * and treats null as absent only for optional record facts.
 */
#include "DisplayCore/Json/JsonCoding.h"
#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Json/JsonWriter.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "DisplayCore/Persistence/Preferences.h"
#include "DisplayCore/Scaling/ResolutionGroup.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace lumenta {
namespace {

// Exact messages validate throws; they are compared as whole strings.
const std::string kDuplicateIDs = "Settings contain duplicate preset or group IDs.";
const std::string kBrightness = "Software brightness must be between 5% and 100%.";
const std::string kInvalidGroup = "Invalid display group.";

// Only the last byte is set, so uuid(1) encodes as ...0001 and uuid(0xAB) as ...00AB in the golden
// bytes.
Uuid uuid(uint8_t last) {
    Uuid id;
    id.bytes[15] = last;
    return id;
}

Date date(const char* text) { return *parseISO8601(text); }

// One configuration per display id at brightness 1, the top of the allowed range, so an unchanged
// preset passes validate; the name's number matches the id's last byte.
DisplayPreset preset(uint8_t number, std::vector<std::string> displayIDs = {"left", "right"}) {
    DisplayPreset result{.id = uuid(number), .name = "Desk " + std::to_string(number),
                         .createdAt = date("2024-05-01T09:30:00Z")};
    for (auto& id : displayIDs) result.configurations.push_back({.displayID = std::move(id), .softwareBrightness = 1});
    return result;
}

DisplayGroup group(uint8_t number) {
    return DisplayGroup{.id = uuid(number), .name = "Group " + std::to_string(number), .displayIDs = {"a", "b"}};
}

// The pixel size is twice the logical size, so width 1512 encodes as pixelWidth 3024.
DisplayMode mode(std::string id, int64_t width, int64_t height, double rate) {
    return DisplayMode{.id = std::move(id), .width = width, .height = height, .pixelWidth = width * 2,
                       .pixelHeight = height * 2, .refreshRate = rate};
}

// Gives validate's message, or "" when it passes; every DisplayError it throws must be of kind
// invalid, and other exceptions escape and fail the test.
std::string failure(const Preferences& preferences) {
    try {
        preferences.validate();
    } catch (const DisplayError& error) {
        EXPECT_EQ(error.kind(), DisplayError::Kind::invalid);
        return error.what();
    }
    return "";
}

TEST(Preferences, StartsEmptyAtVersionOne) {
    const Preferences preferences;
    EXPECT_EQ(preferences.schemaVersion, 1);
    EXPECT_TRUE(preferences.presets.empty() && preferences.groups.empty() && preferences.favoriteModes.empty() &&
                preferences.displayNames.empty());
    EXPECT_EQ(failure(preferences), "");
}

// Gives "display 0" to "display count-1", all distinct, so a case makes a repeat only by editing
// one entry.
std::vector<std::string> numbered(int count) {
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) ids.push_back("display " + std::to_string(i));
    return ids;
}

TEST(Preferences, ValidationStopsAtTheFirstBrokenRuleWithItsMessage) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(Preferences&)> change;
        std::string message;
    };
    // Each case edits its own copy of presets 1 and 3 and group 2; only ids must be unique within
    // presets and within groups, as a preset and a group sharing one passes.
    const Case cases[] = {
        {"valid", [](auto&) {}, ""},
        {"version 2", [](auto& p) { p.schemaVersion = 2; }, "Unsupported settings version 2."},
        {"version 0", [](auto& p) { p.schemaVersion = 0; }, "Unsupported settings version 0."},
        {"version -1", [](auto& p) { p.schemaVersion = -1; }, "Unsupported settings version -1."},
        {"version max",
         [](auto& p) { p.schemaVersion = std::numeric_limits<int64_t>::max(); },
         "Unsupported settings version 9223372036854775807."},
        {"version before everything",
         [](auto& p) {
             // The version is checked before anything else; without that order, the duplicated
             // preset would report kDuplicateIDs.
             p.schemaVersion = 3;
             p.presets.push_back(p.presets[0]);
         },
         "Unsupported settings version 3."},
        {"two presets with one id", [](auto& p) { p.presets.push_back(preset(1)); }, kDuplicateIDs},
        {"two groups with one id", [](auto& p) { p.groups.push_back(group(2)); }, kDuplicateIDs},
        {"a preset and a group share an id", [](auto& p) { p.groups[0].id = p.presets[0].id; }, ""},
        {"ids before presets",
         [](auto& p) {
             // The empty name would fail a preset check, but the duplicate group id is reported
             // first, so id uniqueness is checked before any preset.
             p.presets[0].name = "";
             p.groups.push_back(group(2));
         },
         kDuplicateIDs},
        {"preset name of three spaces", [](auto& p) { p.presets[1].name = "   "; }, "Invalid preset:    ."},
        {"preset name of line breaks", [](auto& p) { p.presets[0].name = "\n\t"; }, "Invalid preset: \n\t."},
        {"padded preset name", [](auto& p) { p.presets[0].name = "  Desk  "; }, ""},
        {"preset without configurations",
         [](auto& p) { p.presets[0].configurations.clear(); },
         "Invalid preset: Desk 1."},
        {"preset naming a display twice",
         [](auto& p) { p.presets[0].configurations[1].displayID = "left"; },
         "Invalid preset: Desk 1."},
        {"brightness 0.05", [](auto& p) { p.presets[0].configurations[0].softwareBrightness = 0.05; }, ""},
        {"brightness 1", [](auto& p) { p.presets[0].configurations[0].softwareBrightness = 1; }, ""},
        {"brightness 0.0499", [](auto& p) { p.presets[0].configurations[1].softwareBrightness = 0.0499; }, kBrightness},
        {"brightness 1.0001", [](auto& p) { p.presets[0].configurations[0].softwareBrightness = 1.0001; }, kBrightness},
        {"brightness NaN", [&](auto& p) { p.presets[0].configurations[0].softwareBrightness = nan; }, kBrightness},
        {"brightness infinite",
         [](auto& p) { p.presets[0].configurations[0].softwareBrightness = std::numeric_limits<double>::infinity(); },
         kBrightness},
        {"a preset's checks finish before the next preset",
         [&](auto& p) {
             // Presets are checked one at a time: preset 0's brightness fails before preset 1's
             // empty name is reached.
             p.presets[0].configurations[0].softwareBrightness = nan;
             p.presets[1].name = "";
         },
         kBrightness},
        {"structure before brightness within one preset",
         [&](auto& p) {
             // Within one preset, a display named twice is found before any brightness is checked.
             p.presets[0].configurations[0].softwareBrightness = nan;
             p.presets[0].configurations[1].displayID = "left";
         },
         "Invalid preset: Desk 1."},
        {"presets before groups",
         [](auto& p) {
             // Every preset is checked before any group, so preset 1's empty name wins over the
             // group's.
             p.groups[0].name = "";
             p.presets[1].name = "";
         },
         "Invalid preset: ."},
        {"group with a blank name", [](auto& p) { p.groups[0].name = " \u3000"; }, kInvalidGroup},
        {"group without displays", [](auto& p) { p.groups[0].displayIDs.clear(); }, kInvalidGroup},
        {"group naming a display twice", [](auto& p) { p.groups[0].displayIDs = {"a", "b", "a"}; }, kInvalidGroup},
        // A long list is checked another way than a short one.
        {"group of 40 displays", [](auto& p) { p.groups[0].displayIDs = numbered(40); }, ""},
        {"group of 40 naming the first twice",
         [](auto& p) {
             // With 40 ids, a repeat of the first entry in the last place is still found.
             p.groups[0].displayIDs = numbered(40);
             p.groups[0].displayIDs.back() = "display 0";
         },
         kInvalidGroup},
        {"group of 17 naming its last twice",
         [](auto& p) {
             // A repeat in the last two places of a 17-entry list is caught too, as is a
             // whitespace-only group name containing an ideographic space.
             p.groups[0].displayIDs = numbered(17);
             p.groups[0].displayIDs[15] = "display 16";
         },
         kInvalidGroup},
        {"favourites and names are not checked",
         [&](auto& p) {
             // Neither favourite modes nor display names are validated: an empty key, negative
             // size and NaN rate all pass.
             p.favoriteModes[""] = {mode("", -1, -1, nan)};
             p.displayNames["x"] = "";
         },
         ""},
    };
    for (const auto& c : cases) {
        Preferences preferences{.presets = {preset(1), preset(3)}, .groups = {group(2)}};
        c.change(preferences);
        EXPECT_EQ(failure(preferences), c.message) << c.what;
    }
}

TEST(Preferences, TogglingAGroupAddsThePreferredModeThenRemovesEveryMatch) {
    // Groups come out larger size first, so index 1 is the 1512x982 group with its 120 and 60 Hz
    // modes.
    const auto groups = ResolutionGroup::groups(
        {mode("a120", 1512, 982, 120), mode("a60", 1512, 982, 60), mode("b60", 1728, 1117, 60)});
    ASSERT_EQ(groups.size(), 2u);
    const ResolutionGroup& small = groups[1];
    const ResolutionGroup& large = groups[0];
    Preferences preferences;
    EXPECT_FALSE(preferences.isFavorite(small, "d"));

    // Toggling a group that is not yet a favourite stores only the preferred mode passed, here
    // a60, not the whole group.
    preferences.toggleFavorite(small, small.modes()[1], "d");
    EXPECT_EQ(preferences.favoriteModes.at("d"), (std::vector<DisplayMode>{mode("a60", 1512, 982, 60)}));
    EXPECT_TRUE(preferences.isFavorite(small, "d"));
    // A favourite counts only for its own group and its own display key.
    EXPECT_FALSE(preferences.isFavorite(large, "d"));
    EXPECT_FALSE(preferences.isFavorite(small, "other"));

    // Favourites stored with another id, another rate of the group, or another
    // group's size; the toggle does not check that preferred belongs to the group.
    preferences.favoriteModes["d"].push_back(mode("old-id", 1512, 982, 120));
    // After these lines "d" holds a60, old-id, b60 and a60-elsewhere, four entries, checked next.
    preferences.toggleFavorite(large, mode("b60", 1728, 1117, 60), "d");
    preferences.favoriteModes["d"].push_back(mode("a60-elsewhere", 1512, 982, 59.995));
    ASSERT_EQ(preferences.favoriteModes["d"].size(), 4u);

    // The group is now a favourite, so toggling removes every entry matching it: a60, old-id
    // despite its other id, and a60-elsewhere. Only b60 is left, and the preferred mode passed is
    // not used.
    preferences.toggleFavorite(small, small.modes()[0], "d");
    EXPECT_EQ(preferences.favoriteModes.at("d"), (std::vector<DisplayMode>{mode("b60", 1728, 1117, 60)}));
    EXPECT_FALSE(preferences.isFavorite(small, "d"));

    // Removing the last favourite leaves an empty list under "d"; the key itself stays.
    preferences.toggleFavorite(large, large.modes()[0], "d");
    ASSERT_TRUE(preferences.favoriteModes.contains("d"));
    EXPECT_TRUE(preferences.favoriteModes.at("d").empty());

    // A favourite with an unknown fact still matches the group's modes.
    DisplayMode deep = mode("deep", 1728, 1117, 60);
    // The group's mode has a bit depth and the stored favourite has none; an unset fact does not
    // block the match.
    deep.bitsPerComponent = 10;
    preferences.favoriteModes["e"] = {mode("plain", 1728, 1117, 60)};
    EXPECT_TRUE(preferences.isFavorite(ResolutionGroup::groups({deep})[0], "e"));
}

TEST(Preferences, EqualityComparesWholeFavouriteModes) {
    Preferences a;
    a.favoriteModes["d"] = {mode("x", 1512, 982, 60)};
    Preferences b = a;
    EXPECT_EQ(a, b);
    // Matching ignores the id, but == compares every field, so the two documents differ.
    b.favoriteModes["d"][0].id = "y";  // still matches(), but is another record
    EXPECT_NE(a, b);
}

// One record of each kind with non-default facts, plus an empty favourite list for "right", so the
// golden bytes cover both list shapes.
Preferences fullDocument() {
    DisplayMode favourite = mode("cgs:3", 1512, 982, 120);
    favourite.isProMotion = true;
    DisplayPreset desk = preset(0xAB, {"left"});
    desk.name = "Desk / “Evening”";
    desk.configurations[0].mode = mode("12", 1920, 1080, 59.94);
    desk.configurations[0].softwareBrightness = 0.5;
    desk.configurations[0].rotation = 90;
    desk.configurations[0].isEnabled = true;
    return Preferences{.presets = {desk},
                       .groups = {DisplayGroup{.id = uuid(1), .name = "Both", .displayIDs = {"left", "right"}}},
                       .favoriteModes = {{"right", {}}, {"left", {favourite}}},
                       .displayNames = {{"left", "Left"}, {"37D8832A/2", "Ü"}}};
}

TEST(Preferences, GoldenBytes) {
    // An empty document still writes every container, each with a blank line inside.
    EXPECT_EQ(writeJson(encodeJson(Preferences{})), R"({
  "displayNames" : {

  },
  "favoriteModes" : {

  },
  "groups" : [

  ],
  "presets" : [

  ],
  "schemaVersion" : 1
})");
    const std::string bytes = writeJson(encodeJson(fullDocument()));
    // Keys sort by byte, so "37D8832A/2" precedes "left"; non-ASCII text and "/" are written raw.
    // The unset mode facts are absent, while the preset's origin appears as 0,0 though never set.
    // Uuids are upper-case hex and whole doubles print without a fraction.
    EXPECT_EQ(bytes, R"({
  "displayNames" : {
    "37D8832A/2" : "Ü",
    "left" : "Left"
  },
  "favoriteModes" : {
    "left" : [
      {
        "height" : 982,
        "id" : "cgs:3",
        "isProMotion" : true,
        "pixelHeight" : 1964,
        "pixelWidth" : 3024,
        "refreshRate" : 120,
        "width" : 1512
      }
    ],
    "right" : [

    ]
  },
  "groups" : [
    {
      "displayIDs" : [
        "left",
        "right"
      ],
      "id" : "00000000-0000-0000-0000-000000000001",
      "name" : "Both"
    }
  ],
  "presets" : [
    {
      "configurations" : [
        {
          "displayID" : "left",
          "isEnabled" : true,
          "mode" : {
            "height" : 1080,
            "id" : "12",
            "pixelHeight" : 2160,
            "pixelWidth" : 3840,
            "refreshRate" : 59.94,
            "width" : 1920
          },
          "origin" : {
            "x" : 0,
            "y" : 0
          },
          "rotation" : 90,
          "softwareBrightness" : 0.5
        }
      ],
      "createdAt" : "2024-05-01T09:30:00Z",
      "id" : "00000000-0000-0000-0000-0000000000AB",
      "name" : "Desk / “Evening”"
    }
  ],
  "schemaVersion" : 1
})");
    // Parsing the golden bytes gives back a document equal to the one written.
    const Json parsed = parseJson(bytes);
    EXPECT_EQ(JsonReader(parsed).decode<Preferences>(), fullDocument());
}

// Every optional fact set, odd doubles, unicode and broken text, keys that sort
// by byte, empty lists beside full ones, the first and last writable dates.
Preferences richDocument() {
    Preferences document = fullDocument();
    // 0.1 + 0.2 has no short exact decimal, so it tests that a double is written precisely.
    DisplayMode everything = mode("scaled:1920x1080@2x", 1920, 1080, 0.1 + 0.2);
    everything.minimumRefreshRate = 47.952;
    everything.isVariableRefresh = false;
    everything.isProMotion = false;
    everything.bitsPerComponent = 10;
    DisplayPreset odd = preset(0xFE, {"Z", "a", "\xC3\x9C", "tab\there"});
    odd.name = "Café \"quoted\" \\ back\nline \x01 ×° … 😀 broken \xC3(";
    odd.createdAt = date("0001-01-01T00:00:00Z");
    odd.configurations[0].mode = everything;
    // The lowest and highest 32-bit values, written as -2147483647 - 1 so the literal stays within
    // int.
    odd.configurations[0].origin = {.x = -2147483647 - 1, .y = 2147483647};
    odd.configurations[0].softwareBrightness = 0.05;
    odd.configurations[0].rotation = 270.5;
    odd.configurations[0].isEnabled = false;
    odd.configurations[0].mirrorSourceID = "37D8832A/2";
    odd.configurations[1].mode = mode("", 0, 0, 1e21);
    odd.configurations[1].softwareBrightness = 1.0 / 3;
    odd.configurations[1].rotation = -0.0;
    // 9007199254740993 is 2^53 + 1, past the integers a double holds exactly, so the height must
    // be written as an integer; 5e-324 is the smallest positive double.
    odd.configurations[2].mode = mode("min", -1, 9007199254740993, 5e-324);
    odd.configurations[2].softwareBrightness = 0.9999999999999999;
    odd.configurations[3].mirrorSourceID = "";
    DisplayPreset last = preset(0x01, {"only"});
    last.createdAt = date("9999-12-31T23:59:59Z");
    document.presets = {odd, document.presets[0], last};
    document.groups.push_back(DisplayGroup{.id = uuid(0xFF), .name = "Ü/“x”", .displayIDs = {"z", "a", "\xE2\x80\xA8"}});
    document.favoriteModes["\xC3\x9C"] = {everything, everything};
    document.favoriteModes["Z"] = {};
    document.favoriteModes[""] = {mode("x", 1, 1, 1.7976931348623157e308)};
    document.displayNames["Z"] = "";
    // A key and value with invalid UTF-8, so broken text is covered in keys as well as values.
    document.displayNames["\xC3\x9C\xFF"] = "bad key \xFF";
    document.displayNames["a\"b"] = "q";
    return document;
}

// The text writer gives the tree writer's bytes for every kind of document.
// The rich one holds broken UTF-8 (written as U+FFFD) and a negative zero, so
// it reads back as a valid document but not as the very same one.
TEST(Preferences, TextEncodingWritesTheTreesBytes) {
    Preferences noEmptyLists = richDocument();
    // Removing "Z" and "right" leaves no empty favourite list, covering documents where every list
    // has entries.
    noEmptyLists.favoriteModes.erase("Z");
    noEmptyLists.favoriteModes.erase("right");
    const struct {
        Preferences document;
        bool readsBackTheSame;
    } cases[] = {{Preferences{}, true}, {fullDocument(), true}, {richDocument(), false}, {noEmptyLists, false}};
    for (const auto& [document, readsBackTheSame] : cases) {
        const std::string tree = writeJson(encodeJson(document));
        EXPECT_EQ(JSONFile::encode(document), tree);
        const Preferences readBack = JsonReader(parseJson(tree)).decode<Preferences>();
        // Only the first two documents must read back equal; the other two still decode without
        // error.
        if (readsBackTheSame) {
            EXPECT_EQ(readBack, document);
        }
    }
}

// What the tree writer refuses, the text writer refuses with the same error.
TEST(Preferences, TextEncodingRefusesWhatTheTreeRefuses) {
    struct Case {
        const char* what;
        std::function<void(Preferences&)> change;
    };
    const Case cases[] = {
        {"date before year 1", [](auto& p) { p.presets[0].createdAt = Date{} - std::chrono::hours(24 * 366 * 1971); }},
        {"NaN brightness",
         [](auto& p) { p.presets[0].configurations[0].softwareBrightness = std::numeric_limits<double>::quiet_NaN(); }},
        {"infinite favourite rate",
         [](auto& p) { p.favoriteModes["left"][0].refreshRate = std::numeric_limits<double>::infinity(); }},
    };
    for (const auto& c : cases) {
        Preferences document = richDocument();
        c.change(document);
        std::string treeError;
        try {
            (void)writeJson(encodeJson(document));
        } catch (const JsonEncodingError& error) {
            treeError = error.what();
        }
        // An empty message means the tree writer accepted the change, so the case would test
        // nothing.
        EXPECT_FALSE(treeError.empty()) << c.what;
        try {
            (void)JSONFile::encode(document);
            ADD_FAILURE() << c.what;
        } catch (const JsonEncodingError& error) {
            // Both writers must give the identical message.
            EXPECT_EQ(error.what(), treeError) << c.what;
        }
    }
}

TEST(Preferences, DecodingRequiresEveryKeyAndRefusesBadValues) {
    const Json valid = encodeJson(fullDocument());
    ASSERT_NO_THROW((void)JsonReader(valid).decode<Preferences>());

    // Each case edits the valid document through a JSON pointer; a null value removes the key.
    struct Case {
        const char* pointer;
        Json value;
    };
    // Besides removed keys, decoding refuses 9.3e18 (above the int64 maximum of about 9.22e18), a
    // braced uuid, fractional seconds, February 30, a number as a date, an origin of 2^31, and
    // fractional width or bit depth.
    const Case cases[] = {
        {"/schemaVersion", nullptr},
        {"/presets", nullptr},
        {"/groups", nullptr},
        {"/favoriteModes", nullptr},
        {"/displayNames", nullptr},
        {"/presets/0/id", nullptr},
        {"/presets/0/name", nullptr},
        {"/presets/0/createdAt", nullptr},
        {"/presets/0/configurations", nullptr},
        {"/presets/0/configurations/0/displayID", nullptr},
        {"/groups/0/id", nullptr},
        {"/groups/0/name", nullptr},
        {"/groups/0/displayIDs", nullptr},
        {"/favoriteModes/left/0/refreshRate", nullptr},
        {"/schemaVersion", 1.5},
        {"/schemaVersion", "1"},
        {"/schemaVersion", 9.3e18},
        {"/presets", Json::object()},
        {"/presets/0/id", "{00000000-0000-0000-0000-0000000000AB}"},
        {"/presets/0/createdAt", "2024-05-01T09:30:00.5Z"},
        {"/presets/0/createdAt", "2024-02-30T09:30:00Z"},
        {"/presets/0/createdAt", 1714555800},
        {"/presets/0/name", false},
        {"/presets/0/configurations/0/softwareBrightness", "1"},
        {"/presets/0/configurations/0/origin/x", 2147483648LL},
        {"/presets/0/configurations/0/mode/width", 1920.25},
        {"/groups/0/displayIDs", "left"},
        {"/groups/0/displayIDs/0", 5},
        {"/favoriteModes", Json::array()},
        {"/favoriteModes/left", Json::object()},
        {"/favoriteModes/left/0/isProMotion", "yes"},
        {"/favoriteModes/left/0/bitsPerComponent", 9.5},
        {"/displayNames", Json::array({"Left"})},
        {"/displayNames/left", 1},
    };
    for (const auto& c : cases) {
        Json broken = valid;
        const Json::json_pointer pointer(c.pointer);
        // A null value means removal: the last token is erased from its parent object; any other
        // value replaces the one at the pointer.
        if (c.value.is_null()) broken[pointer.parent_pointer()].erase(pointer.back());
        else broken[pointer] = c.value;
        EXPECT_THROW((void)JsonReader(broken).decode<Preferences>(), JsonDecodingError) << c.pointer << " " << c.value;
    }

    // Null is a missing value for the document's own keys, and absent for the
    // optional facts of the records inside it.
    Json nulled = valid;
    // Null counts as missing for a required key, so decoding fails.
    nulled["displayNames"] = nullptr;
    EXPECT_THROW((void)JsonReader(nulled).decode<Preferences>(), JsonDecodingError);
    Json optionalNull = valid;
    // Null for optional record facts decodes as an empty optional.
    optionalNull["presets"][0]["configurations"][0]["rotation"] = nullptr;
    optionalNull["favoriteModes"]["left"][0]["isProMotion"] = nullptr;
    const Preferences decoded = JsonReader(optionalNull).decode<Preferences>();
    EXPECT_FALSE(decoded.presets[0].configurations[0].rotation.has_value());
    EXPECT_FALSE(decoded.favoriteModes.at("left")[0].isProMotion.has_value());

    // A message names where the problem is, favourites included.
    Json deep = valid;
    // -0.5 is negative and fractional, and the message must give its full path with the bracketed
    // key and index.
    deep["favoriteModes"]["left"][0]["width"] = -0.5;
    try {
        (void)JsonReader(deep).decode<Preferences>();
        ADD_FAILURE();
    } catch (const JsonDecodingError& error) {
        EXPECT_NE(std::string(error.what()).find("favoriteModes[\"left\"][0].width"), std::string::npos)
            << error.what();
    }
}

}  // namespace
}  // namespace lumenta
