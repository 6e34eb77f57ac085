/*
 * Checks plain rules and helpers of the library state: trimming typed names, building a group from
 * a name and display ids, backing up the settings file in its own folder, and reading each
 * hardware control and summing up the answers. A fixed uuid source makes group ids and backup file
 * names known in advance. Backup tests run in a temporary folder and check both the copy's bytes
 * and that existing files are left untouched. Probe tests use a scripted controller whose readings
 * decide which controls answer.
 */
#include "DisplayCore/Persistence/FileError.h"
#include "LumentaApp/State/HardwareProbe.h"
#include "LumentaApp/State/LibraryRules.h"
#include "LumentaApp/State/SettingsBackup.h"
#include "tests/app/support/ScriptedHardwareController.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

namespace lumenta {
namespace {

namespace fs = std::filesystem;
using test::readFileBytes;
using test::ScriptedHardwareController;
using test::TempFolder;
using test::writeFileBytes;
using ::testing::ElementsAre;

const Uuid kFixedUuid = *Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
// Yields the same uuid on every call, so the id of an expected group and the name of a backup can
// be written out in full.
const UuidSource kFixed = [] { return kFixedUuid; };

TEST(LibraryRules, NamesAreTrimmedAndBlankOnesRefused) {
    struct Case {
        const char* typed;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"Desk", "Desk"},
        {"  Desk setup \n", "Desk setup"},
        {"\u00A0Office\u2028", "Office"},  // no-break space and line separator count as white space
        {"", std::nullopt},
        {" \t\r\n ", std::nullopt},
        {"\u3000", std::nullopt},  // ideographic space
    };
    // A name that is nothing but white space, Unicode spaces included, gives nullopt instead of an
    // empty string.
    for (const Case& c : cases) {
        EXPECT_EQ(LibraryRules::trimmedName(c.typed), c.name) << "“" << c.typed << "”";
    }
}

TEST(LibraryRules, GroupsNeedANameAndMembersWhichAreKeptOnceInOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> ids;
        std::optional<DisplayGroup> group;
    };
    const Case cases[] = {
        {" Left pair ", {"B", "A", "B", "A"}, DisplayGroup{.id = kFixedUuid, .name = "Left pair", .displayIDs = {"A", "B"}}},
        {"Solo", {"only"}, DisplayGroup{.id = kFixedUuid, .name = "Solo", .displayIDs = {"only"}}},
        {"Empty", {}, std::nullopt},
        {"  ", {"A"}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LibraryRules::makeGroup(c.name, c.ids, kFixed), c.group) << "“" << c.name << "”";
    }
}

TEST(SettingsBackup, CopiesTheSettingsBesideThemUnderANewName) {
    TempFolder folder;
    const fs::path settings = folder / "settings.json";
    // Line breaks and spacing included, so the copy must match byte for byte.
    const std::string bytes = "{\n  \"presets\" : [\n\n  ]\n}";
    writeFileBytes(settings, bytes);

    const auto backup = SettingsBackup::backUp(settings, kFixed);
    ASSERT_TRUE(backup);
    // The backup sits in the same folder, named with the uuid between "settings-backup-" and
    // ".json".
    EXPECT_EQ(*backup, folder / "settings-backup-E621E1F8-C36C-495A-93FC-0C247A3E6E5F.json");
    EXPECT_EQ(readFileBytes(*backup), bytes);
    // The original file is left as it was.
    EXPECT_EQ(readFileBytes(settings), bytes);
}

TEST(SettingsBackup, NoSettingsFileMakesNoBackup) {
    TempFolder folder;
    EXPECT_EQ(SettingsBackup::backUp(folder / "settings.json", kFixed), std::nullopt);
    // No source file gives nullopt, and nothing is created in the folder.
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(SettingsBackup, FailsRatherThanReplaceAFileOfTheSameName) {
    TempFolder folder;
    writeFileBytes(folder / "settings.json", "new");
    // fileName gives the name backUp would use for that uuid, so this file takes exactly that
    // path.
    const fs::path taken = folder / SettingsBackup::fileName(kFixedUuid);
    writeFileBytes(taken, "an older backup");
    try {
        SettingsBackup::backUp(folder / "settings.json", kFixed);
        FAIL() << "an existing backup was replaced";
    } catch (const FileError& error) {
        // The message names the backup file and ends with the system's reason.
        EXPECT_EQ(std::string(error.what()),
                  "The settings backup “settings-backup-E621E1F8-C36C-495A-93FC-0C247A3E6E5F.json” could not be "
                  "created: File exists.");
    }
    // The earlier backup keeps its content.
    EXPECT_EQ(readFileBytes(taken), "an older backup");
}

TEST(SettingsBackup, AFailedCopyLeavesNoPartialBackup) {
    TempFolder folder;
    // Opens, but cannot be read as a file.
    fs::create_directory(folder / "settings.json");
    EXPECT_THROW(SettingsBackup::backUp(folder / "settings.json", kFixed), FileError);
    // After the throw no file of the backup's name is left behind.
    EXPECT_FALSE(fs::exists(folder / SettingsBackup::fileName(kFixedUuid)));
}

TEST(HardwareProbe, ReadsEveryControlAndSumsUpWhatAnswered) {
    const std::string failure = "The monitor did not acknowledge DDC commands.";
    struct Case {
        const char* name;
        std::map<HardwareControl, HardwareValue> readings;
        std::optional<std::string> notice;
        std::optional<std::string> error;
        size_t logLines;
    };
    // With no readings every control fails; failures are joined by line breaks in control order,
    // luminance under the label Backlight.
    const std::string allFailed = "Backlight: " + failure + "\nContrast: " + failure + "\nVolume: " + failure +
                                  "\nRed gain: " + failure + "\nGreen gain: " + failure + "\nBlue gain: " + failure;
    const Case cases[] = {
        {"only luminance",
         {{HardwareControl::luminance, {60, 100}}},
         "Detected 1 hardware controls. Unsupported controls remain hidden.",
         std::nullopt,
         5},
        {"nothing", {}, std::nullopt, allFailed, 7},
        {"volume and blue",
         {{HardwareControl::volume, {3, 10}}, {HardwareControl::blue, {50, 100}}},
         "Detected 2 hardware controls. Unsupported controls remain hidden.",
         std::nullopt,
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedHardwareController controller;
        controller.readings = c.readings;
        // Reads every control of display "D" through the scripted controller.
        const HardwareProbe probe = HardwareProbe::run(controller, "D");
        EXPECT_EQ(probe.values, c.readings);
        EXPECT_EQ(probe.notice(), c.notice);
        EXPECT_EQ(probe.error(), c.error);
        EXPECT_EQ(probe.logLines().size(), c.logLines);
        // One read per control, in order, one after the other.
        EXPECT_THAT(controller.calls(), ElementsAre("read(luminance, D)", "read(contrast, D)", "read(volume, D)",
                                                    "read(red, D)", "read(green, D)", "read(blue, D)"));
    }
}

TEST(HardwareProbe, LogsTheJoinedErrorFirstThenEachFailureInControlOrder) {
    HardwareProbe probe;
    probe.record(HardwareControl::contrast, std::make_exception_ptr(std::runtime_error("No reply.")));
    // An empty message is shown as "An unexpected error occurred." in both the joined line and its
    // own line.
    probe.record(HardwareControl::red, std::make_exception_ptr(std::runtime_error("")));
    EXPECT_THAT(probe.logLines(),
                ElementsAre("Contrast: No reply.\nRed gain: An unexpected error occurred.", "Contrast: No reply.",
                            "Red gain: An unexpected error occurred."));
    // Formats a readback as current over maximum, here 38 of 75.
    EXPECT_EQ(HardwareProbe::readbackLine(HardwareControl::volume, {38, 75}), "Volume readback: 38/75.");
}

}  // namespace
}  // namespace lumenta
