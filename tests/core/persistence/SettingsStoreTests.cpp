/*
 * Checks the store that loads and saves the preferences document of presets, groups, favourite
 * modes and display names. A missing file loads as default preferences, and nothing is created.
 * Save creates missing folders and writes exactly what JSONFile::encode produces, but only after
 * the document passes validation. Files that can't be used make load throw and stay as they were:
 * an unsupported version, duplicate IDs, undecodable bytes, or a path that isn't a readable file.
 */
#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Persistence/FileError.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "DisplayCore/Persistence/SettingsStore.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

namespace lumenta {
namespace {

namespace fs = std::filesystem;

// The preset and the group share one identifier and the document still saves and loads back, so
// duplicates are sought among presets and among groups separately; brightness 0.05 sits exactly on
// the 5% minimum.
Preferences sample() {
    Uuid id;
    id.bytes[15] = 1;
    DisplayPreset preset{.id = id, .name = "Desk", .createdAt = *parseISO8601("2024-05-01T09:30:00Z"),
                         .configurations = {{.displayID = "left", .softwareBrightness = 0.05}}};
    return Preferences{.presets = {preset},
                       .groups = {{.id = id, .name = "Both", .displayIDs = {"left", "right"}}},
                       .favoriteModes = {{"left", {}}},
                       .displayNames = {{"left", "Left"}}};
}

// Returns the message of a DisplayError thrown by load, or an empty string when load succeeds;
// only DisplayError is caught here.
std::string loadFailure(const SettingsStore& store) {
    try {
        (void)store.load();
    } catch (const DisplayError& error) {
        return error.what();
    }
    return "";
}

TEST(SettingsStore, MissingFileGivesDefaultsAndCreatesNothing) {
    test::TempFolder temp;
    const SettingsStore store{.url = temp / "Lumenta/settings.json"};
    EXPECT_EQ(store.load(), Preferences{});
    // Loading the defaults doesn't create the settings folder.
    EXPECT_FALSE(fs::exists(temp / "Lumenta"));
}

TEST(SettingsStore, SavesIntoMissingFoldersAndLoadsBack) {
    test::TempFolder temp;
    const SettingsStore store{.url = temp / "a/b/settings.json"};
    store.save(sample());
    EXPECT_EQ(test::readFileBytes(store.url), JSONFile::encode(sample()));
    EXPECT_EQ(store.load(), sample());
    // An empty favourites list stays in the file.
    EXPECT_NE(test::readFileBytes(store.url).find("\"left\" : [\n\n    ]"), std::string::npos);
}

TEST(SettingsStore, InvalidDocumentIsNotWritten) {
    test::TempFolder temp;
    const SettingsStore store{.url = temp / "settings.json"};
    store.save(sample());
    const std::string before = test::readFileBytes(store.url);

    Preferences invalid = sample();
    // Just below the 5% minimum that the sample's 0.05 meets.
    invalid.presets[0].configurations[0].softwareBrightness = 0.0499;
    try {
        store.save(invalid);
        ADD_FAILURE() << "saved";
    } catch (const DisplayError& error) {
        EXPECT_STREQ(error.what(), "Software brightness must be between 5% and 100%.");
    }
    EXPECT_EQ(test::readFileBytes(store.url), before);

    const SettingsStore fresh{.url = temp / "new/settings.json"};
    EXPECT_THROW(fresh.save(invalid), DisplayError);
    // Validation runs before any folder is created, so a refused save into a new path leaves no
    // trace.
    EXPECT_FALSE(fs::exists(temp / "new"));
}

TEST(SettingsStore, UnusableFilesThrowAndStayUntouched) {
    test::TempFolder temp;
    const fs::path file = temp / "settings.json";
    const SettingsStore store{.url = file};

    std::string versionTwo = JSONFile::encode(sample());
    // The encoded text "schemaVersion" : 1 is 19 characters long, and it is replaced by text of
    // the same length for version 2.
    versionTwo.replace(versionTwo.find("\"schemaVersion\" : 1"), 19, "\"schemaVersion\" : 2");
    test::writeFileBytes(file, versionTwo);
    EXPECT_EQ(loadFailure(store), "Unsupported settings version 2.");
    EXPECT_EQ(test::readFileBytes(file), versionTwo);

    // Two copies of one preset carry the same identifier.
    std::string duplicate = JSONFile::encode(Preferences{.presets = {sample().presets[0], sample().presets[0]}});
    test::writeFileBytes(file, duplicate);
    EXPECT_EQ(loadFailure(store), "Settings contain duplicate preset or group IDs.");

    std::string withoutNames = JSONFile::encode(sample());
    const size_t start = withoutNames.find("  \"displayNames\"");
    // Keys are written sorted, so cutting from the displayNames key up to the favoriteModes key
    // removes the displayNames entry.
    withoutNames.erase(start, withoutNames.find("  \"favoriteModes\"") - start);
    ASSERT_EQ(withoutNames.find("displayNames"), std::string::npos);
    const std::string undecodable[] = {withoutNames, "", "{", "[]", "{\"schemaVersion\" : 1}"};
    for (const auto& bytes : undecodable) {
        test::writeFileBytes(file, bytes);
        // A missing displayNames key, empty bytes, a truncated object, a top-level array and a
        // document holding only the version are all decoding errors, and none of them is
        // rewritten.
        EXPECT_THROW((void)store.load(), JsonDecodingError) << bytes;
        EXPECT_EQ(test::readFileBytes(file), bytes);
    }

    // Anything but a missing file is an error, not an empty document.
    fs::remove(file);
    fs::create_directory(file);
    EXPECT_THROW((void)store.load(), FileError);
    test::writeFileBytes(temp / "plain", "x");
    // A path whose parent is a regular file is an error too, not a missing file.
    EXPECT_THROW((void)SettingsStore{.url = temp / "plain/settings.json"}.load(), FileError);
}

}  // namespace
}  // namespace lumenta
