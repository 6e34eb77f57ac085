/*
 * Tests AppStore's library commands: saving, renaming and updating presets, saving groups, naming
 * displays, persisting preferences, and importing and exporting settings and diagnostics. Each
 * test builds a StoreHarness, starts the store and drives commands. It then checks the in-memory
 * preferences against what settings().load() reads back, the bytes on disk, the activity messages
 * and the notice or error. A panel command finishes only when the test answers the scripted panel,
 * so each import or export is a call followed by answer(). A fixture seeds an unparseable settings
 * file to cover the read-failure state, in which library writes are refused until an import
 * succeeds.
 */
#include "DisplayCore/Persistence/DiagnosticReport.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "DisplayCore/Support/DataFolder.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/support/Builders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

namespace lumenta {
namespace {

namespace fs = std::filesystem;
using test::readFileBytes;
using test::StoreHarness;
using test::writeFileBytes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The error that every refused write or settings export reports while the settings file could not
// be read; tests compare it with both errorMessage() and the newest log line.
constexpr const char* kUnreadable =
    "Settings are unreadable. Import a valid settings file to replace them; the original will be backed up.";
// The notice a successful import leaves; it is shown as a notice, never logged, so tests check
// notice() rather than messages().
constexpr const char* kImported = "Settings imported. Display configurations change only when you apply a preset.";

// The newest activity line without its time stamp; empty when there is none.
std::string latest(const StoreHarness& harness) {
    const auto messages = harness.messages();
    // The empty check keeps front() off an empty vector, so a missing log line makes the
    // comparison fail instead of being undefined.
    return messages.empty() ? std::string() : messages.front();
}

// Tests check whether this file exists to prove that a refused command wrote nothing at all.
fs::path settingsPath(const StoreHarness& harness) { return settingsFile(harness.data); }

// The backups an import left in the data folder.
std::vector<fs::path> backups(const StoreHarness& harness) {
    // Requires an uppercase hexadecimal UUID in 8-4-4-4-12 groups; static so the pattern is
    // compiled once for all calls.
    static const std::regex name("settings-backup-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\.json");
    std::vector<fs::path> found;
    // A data folder that was never created means no backups, and it keeps directory_iterator from
    // throwing.
    if (!fs::exists(harness.data)) return found;
    for (const auto& entry : fs::directory_iterator(harness.data)) {
        const std::string file = entry.path().filename().string();
        // rfind at position 0 is a prefix test: every file starting with the prefix is counted,
        // and one whose name breaks the pattern is reported by name.
        if (file.rfind("settings-backup", 0) == 0) {
            EXPECT_TRUE(std::regex_match(file, name)) << file;
            found.push_back(entry.path());
        }
    }
    return found;
}

// A preview is pending on the store.
void makePending(AppStore& store) {
    const Display ext = test::find(store.displays(), "ext");
    store.changeMode(ext.modes.front(), ext);
    // ASSERT inside a void helper only returns from the helper; the calling test goes on, so
    // callers rely on the failure being recorded.
    ASSERT_TRUE(store.hasPendingChange());
}

// Answers the next panel with `file` and lets it complete.
void answer(StoreHarness& harness, std::optional<fs::path> file) {
    // The queued answer goes to the next panel, and answerAll then completes every open panel,
    // which is what runs the store's completion code.
    harness.filePanels->willAnswer(std::move(file));
    harness.filePanels->answerAll();
}

// Whitespace includes newlines and tabs; a refused name must leave no preset and create no
// settings file.
TEST(AppStoreLibrary, PresetNamesAreTrimmedAndBlankOnesRefused) {
    const struct {
        const char* typed;
        bool stored;
        const char* name;
    } cases[] = {
        {"", false, ""},
        {"   ", false, ""},
        {" \n\t", false, ""},
        {"  Desk setup \n", true, "Desk setup"},
        {"Home", true, "Home"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        StoreHarness harness;
        AppStore& store = harness.start();
        EXPECT_EQ(store.savePreset(c.typed), c.stored);
        if (!c.stored) {
            EXPECT_THAT(store.preferences().presets, IsEmpty());
            EXPECT_FALSE(fs::exists(settingsPath(harness)));
            continue;
        }
        ASSERT_EQ(store.preferences().presets.size(), 1u);
        const DisplayPreset& preset = store.preferences().presets[0];
        EXPECT_EQ(preset.name, c.name);
        // The preset is a snapshot of the displays' present state at the moment of saving.
        EXPECT_EQ(preset.configurations, test::presentState(store.displays()));
        // Reading the file back must give exactly the in-memory preferences, so every save is
        // written through to disk.
        EXPECT_EQ(store.settings().load(), store.preferences());
        // Saving reports nothing of its own.
        EXPECT_FALSE(store.notice());
        EXPECT_THAT(harness.messages(), IsEmpty());
    }
}

TEST(AppStoreLibrary, PresetsNeedDisplaysAndNoPendingChange) {
    {
        // With no displays at all there is nothing to snapshot, so the save is refused and no file
        // appears.
        StoreHarness harness(std::vector<Display>{});
        AppStore& store = harness.start();
        EXPECT_FALSE(store.savePreset("Empty"));
        EXPECT_FALSE(fs::exists(settingsPath(harness)));
    }
    StoreHarness harness;
    AppStore& store = harness.start();
    ASSERT_TRUE(store.savePreset("Desk"));
    const Preferences before = store.preferences();
    // While a preview is pending, neither a new preset nor an update from current is accepted; the
    // update fails silently, leaving memory and file equal to before.
    makePending(store);
    EXPECT_FALSE(store.savePreset("Other"));
    store.updatePresetFromCurrent(before.presets[0].id);
    EXPECT_EQ(store.preferences(), before);
    EXPECT_EQ(store.settings().load(), before);
}

TEST(AppStoreLibrary, RenamesAndUpdatesOnePreset) {
    StoreHarness harness;
    AppStore& store = harness.start();
    ASSERT_TRUE(store.savePreset("Desk"));
    ASSERT_TRUE(store.savePreset("Sofa"));
    const DisplayPreset desk = store.preferences().presets[0];

    // A blank name and an unknown id are both ignored, with nothing logged.
    store.renamePreset(desk.id, "   ");
    store.renamePreset(Uuid::random(), "Nobody");
    EXPECT_EQ(store.preferences().presets[0].name, "Desk");
    EXPECT_THAT(harness.messages(), IsEmpty());

    // The new name is trimmed; a rename is logged with curly quotes but raises no notice.
    store.renamePreset(desk.id, "  Studio  ");
    EXPECT_EQ(store.preferences().presets[0].name, "Studio");
    EXPECT_EQ(store.preferences().presets[1].name, "Sofa");
    EXPECT_THAT(harness.messages(), ElementsAre("Renamed preset to “Studio”."));
    EXPECT_FALSE(store.notice());

    // The displays change; the preset takes them, keeping its id, name and date.
    harness.backend->displays[1].origin = {.x = -2560, .y = 0};
    // refreshDisplays is needed so the store sees the backend's moved origin before the update
    // takes a snapshot.
    store.refreshDisplays();
    store.updatePresetFromCurrent(desk.id);
    const DisplayPreset& updated = store.preferences().presets[0];
    EXPECT_EQ(updated.id, desk.id);
    EXPECT_EQ(updated.createdAt, desk.createdAt);
    EXPECT_EQ(updated.configurations, test::presentState(store.displays()));
    // Proves the move really changed the snapshot, so the equality above is not trivially true.
    EXPECT_NE(updated.configurations, desk.configurations);
    EXPECT_EQ(store.notice(), "Updated “Studio” from the current displays.");
    EXPECT_EQ(store.settings().load(), store.preferences());
}

TEST(AppStoreLibrary, AppliesAPresetAsAPreview) {
    StoreHarness harness;
    AppStore& store = harness.start();
    ASSERT_TRUE(store.savePreset("Desk"));
    const DisplayPreset preset = store.preferences().presets[0];

    // Applying a preset starts a preview with a 20-second countdown rather than a permanent
    // change.
    store.applyPreset(preset);
    EXPECT_TRUE(store.hasPendingChange());
    EXPECT_EQ(store.pendingSeconds(), 20);
    EXPECT_EQ(latest(harness), "Previewing preset “Desk”.");

    // The engine refuses a second one with its own text.
    store.applyPreset(preset);
    ASSERT_TRUE(store.errorMessage());
    // The engine's refusal text is both set as the error and logged as the newest line.
    EXPECT_EQ(latest(harness), *store.errorMessage());
}

TEST(AppStoreLibrary, GroupsAreTrimmedDeduplicatedAndSorted) {
    StoreHarness harness;
    AppStore& store = harness.start();
    // An empty id list and a blank name are each refused before anything is written.
    EXPECT_FALSE(store.saveGroup("Pair", {}));
    EXPECT_FALSE(store.saveGroup("  ", {"ext"}));
    EXPECT_FALSE(fs::exists(settingsPath(harness)));

    // Stored whatever the displays: a pending change and an absent id do not matter.
    makePending(store);
    // Duplicates are dropped and ids sorted by byte order, so "built-in" < "ext" < "z-absent"; the
    // absent id is kept.
    ASSERT_TRUE(store.saveGroup(" Pair\n", {"z-absent", "ext", "built-in", "ext"}));
    ASSERT_EQ(store.preferences().groups.size(), 1u);
    EXPECT_EQ(store.preferences().groups[0].name, "Pair");
    EXPECT_THAT(store.preferences().groups[0].displayIDs, ElementsAre("built-in", "ext", "z-absent"));
    EXPECT_EQ(store.settings().load(), store.preferences());
}

TEST(AppStoreLibrary, DisplayNamesAreSetTrimmedAndClearedByBlankNames) {
    StoreHarness harness;
    AppStore& store = harness.start();
    const Display ext = test::find(store.displays(), "ext");

    // The stored name is trimmed, and shownName prefers it over the display's own name.
    store.rename(ext, "  Desk Monitor ");
    EXPECT_EQ(store.preferences().displayNames.at("ext"), "Desk Monitor");
    EXPECT_EQ(store.shownName(ext), "Desk Monitor");

    for (const char* blank : {"", "  \n"}) {
        // Each pass first gives the display a name so that the blank rename has something to
        // clear.
        store.rename(ext, "Again");
        store.rename(ext, blank);
        EXPECT_FALSE(store.preferences().displayNames.contains("ext")) << blank;
        // Without a stored name, shownName falls back to the name the display reports.
        EXPECT_EQ(store.shownName(ext), ext.name);
    }
    EXPECT_EQ(store.settings().load(), store.preferences());
    EXPECT_THAT(harness.messages(), IsEmpty());
}

TEST(AppStoreLibrary, AnInvalidDocumentIsNotStored) {
    StoreHarness harness;
    AppStore& store = harness.start();
    ASSERT_TRUE(store.savePreset("Desk"));
    const Preferences before = store.preferences();
    const std::string bytes = readFileBytes(settingsPath(harness));

    Preferences broken = before;
    // persist validates before writing: version 2 is refused, set as the error and logged, while
    // memory and the file's bytes stay as they were.
    broken.schemaVersion = 2;
    EXPECT_FALSE(store.persist(broken));
    EXPECT_EQ(store.errorMessage(), "Unsupported settings version 2.");
    EXPECT_EQ(latest(harness), "Unsupported settings version 2.");
    EXPECT_EQ(store.preferences(), before);
    EXPECT_EQ(readFileBytes(settingsPath(harness)), bytes);
}

// ---- unreadable settings and the import ----

struct UnreadableSettings : ::testing::Test {
    // The unparseable file is written before start() so loading fails at launch; an ASSERT failure
    // in SetUp skips the test body.
    void SetUp() override {
        fs::create_directories(harness.data);
        writeFileBytes(settingsPath(harness), garbage);
        store = &harness.start();
        ASSERT_TRUE(store->settingsLoadFailed());
    }
    StoreHarness harness;
    AppStore* store = nullptr;
    // Truncated JSON: the opening is valid, but the array is never closed.
    const std::string garbage = "{ \"schemaVersion\" : 1, \"presets\" : [ oops";
};

TEST_F(UnreadableSettings, EveryLibraryChangeIsRefusedAndTheFileKept) {
    const Display ext = test::find(store->displays(), "ext");
    // rename returns nothing, so its lambda checks only the error the loop reads afterwards.
    const std::function<void()> changes[] = {
        [&] { EXPECT_FALSE(store->savePreset("Desk")); },
        [&] { EXPECT_FALSE(store->saveGroup("Pair", {"ext"})); },
        [&] { store->rename(ext, "Desk Monitor"); },
        [&] { EXPECT_FALSE(store->persist(Preferences{})); },
    };
    for (const auto& change : changes) {
        // Clearing the error first makes each change prove that it sets the error itself.
        store->setErrorMessage(std::nullopt);
        change();
        EXPECT_EQ(store->errorMessage(), kUnreadable);
        EXPECT_EQ(latest(harness), kUnreadable);
    }
    // Preferences stay at their defaults and the unreadable file is kept byte for byte.
    EXPECT_EQ(store->preferences(), Preferences{});
    EXPECT_EQ(readFileBytes(settingsPath(harness)), garbage);
}

TEST_F(UnreadableSettings, ExportingSettingsIsRefusedButDiagnosticsAreNot) {
    store->exportSettings();
    EXPECT_EQ(store->errorMessage(), kUnreadable);
    EXPECT_EQ(latest(harness), kUnreadable);
    // The refused settings export opens no panel at all.
    EXPECT_THAT(harness.filePanels->requests, IsEmpty());

    // Diagnostics do not depend on the settings, so they are saved; the notice names only the
    // file, not its folder.
    const fs::path target = harness.folder / "report.json";
    store->exportDiagnostics();
    answer(harness, target);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(store->notice(), "Saved report.json.");
}

TEST_F(UnreadableSettings, AnImportBacksUpTheOldFileAndMakesSavingWorkAgain) {
    Preferences chosen;
    chosen.displayNames["ext"] = "Desk Monitor";
    const fs::path file = harness.folder / "chosen.json";
    JSONFile::write(chosen, file);

    store->importSettings();
    // An import asks for one open (not save) panel limited to JSON files.
    EXPECT_THAT(harness.filePanels->requests,
                ElementsAre(test::ScriptedFilePanels::Request{.save = false, .kind = FilePanels::Kind::json}));
    answer(harness, file);

    EXPECT_FALSE(store->settingsLoadFailed());
    EXPECT_EQ(store->preferences(), chosen);
    EXPECT_EQ(store->settings().load(), chosen);
    EXPECT_EQ(store->notice(), kImported);
    // Exactly one backup is made, and it holds the unreadable bytes unchanged.
    const auto saved = backups(harness);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(readFileBytes(saved[0]), garbage);

    // After the import, saving works again, and the imported display names survive the new write.
    EXPECT_TRUE(store->savePreset("Desk"));
    EXPECT_EQ(store->settings().load().presets.size(), 1u);
    EXPECT_EQ(store->settings().load().displayNames, chosen.displayNames);
}

// A good import makes unreadable settings readable: an error that says they
// are not (the launch's, or a refused save's) goes, so the import's notice
// shows; any other error, even another file's read failure, stays until dismissed.
TEST(AppStoreImport, ClearsOnlyTheErrorThatSaysTheSettingsAreUnreadable) {
    // Text of a different file's read failure; it must survive the import because it is not about
    // these settings.
    const std::string otherFile = "Virtual display settings could not be read. The original file has been preserved.";
    const struct {
        const char* what;
        std::function<void(AppStore&)> fail;
        std::optional<std::string> after;
    } cases[] = {
        {"the launch's read failure", [](AppStore&) {}, std::nullopt},
        {"a save refused for it", [](AppStore& store) { EXPECT_FALSE(store.savePreset("Desk")); }, std::nullopt},
        {"another file's read failure", [&](AppStore& store) { store.setErrorMessage(otherFile); }, otherFile},
        {"another failure", [](AppStore& store) { store.setErrorMessage("Could not switch the input."); },
         "Could not switch the input."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreHarness harness;
        fs::create_directories(harness.data);
        writeFileBytes(settingsPath(harness), "{ \"schemaVersion\" : 1, \"presets\" : [ oops");
        AppStore& store = harness.start();
        ASSERT_TRUE(store.settingsLoadFailed());
        // value_or avoids dereferencing an empty optional, so a missing error fails the prefix
        // check instead of crashing.
        const std::string launch = store.errorMessage().value_or(std::string());
        ASSERT_EQ(launch.rfind("Could not read settings. The original file has been preserved. ", 0), 0u) << launch;
        c.fail(store);
        const fs::path file = harness.folder / "chosen.json";
        JSONFile::write(Preferences{}, file);
        store.importSettings();
        answer(harness, file);
        EXPECT_FALSE(store.settingsLoadFailed());
        // The first two cases expect the error cleared; the others expect their own text still
        // present.
        EXPECT_EQ(store.errorMessage(), c.after);
        EXPECT_EQ(store.notice(), kImported);
    }
}

// Only the version case has known text; an empty expected error means only that some error is
// present.
TEST(AppStoreImport, AFileThatCannotBeUsedChangesNothing) {
    const struct {
        const char* what;
        std::string content;
        std::string error;
    } cases[] = {
        {"schema version 2",
         R"({ "schemaVersion" : 2, "presets" : [], "groups" : [], "favoriteModes" : {}, "displayNames" : {} })",
         "Unsupported settings version 2."},
        {"not JSON", "settings", ""},
        {"a key missing", R"({ "schemaVersion" : 1, "presets" : [] })", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StoreHarness harness;
        AppStore& store = harness.start();
        ASSERT_TRUE(store.savePreset("Desk"));
        const Preferences before = store.preferences();
        const std::string bytes = readFileBytes(settingsPath(harness));
        const fs::path file = harness.folder / "chosen.json";
        writeFileBytes(file, c.content);

        store.importSettings();
        answer(harness, file);
        ASSERT_TRUE(store.errorMessage());
        if (!c.error.empty()) {
            EXPECT_EQ(*store.errorMessage(), c.error);
        }
        // Whatever error the import gives is also the newest log line.
        EXPECT_EQ(latest(harness), *store.errorMessage());
        EXPECT_FALSE(store.notice());
        EXPECT_EQ(store.preferences(), before);
        EXPECT_EQ(readFileBytes(settingsPath(harness)), bytes);
        // A failed import leaves no backup behind and keeps the current file's bytes.
        EXPECT_THAT(backups(harness), IsEmpty());
    }
}

TEST(AppStoreImport, ABackupThatCannotBeMadeStopsTheImport) {
    // A fixed UUID makes the backup's file name predictable, so the test can occupy it in advance.
    const Uuid fixed = *Uuid::parse("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    StoreHarness harness;
    // The hook is set before start(), so the store is built with this uuid source.
    harness.customize = [&](AppStoreServices& services) { services.uuids = [fixed] { return fixed; }; };
    AppStore& store = harness.start();
    ASSERT_TRUE(store.savePreset("Desk"));
    const Preferences before = store.preferences();
    const std::string bytes = readFileBytes(settingsPath(harness));
    // A file already has the backup's name: it is never replaced.
    const fs::path taken = harness.data / "settings-backup-0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0.json";
    writeFileBytes(taken, "older");
    const fs::path file = harness.folder / "chosen.json";
    JSONFile::write(Preferences{}, file);

    store.importSettings();
    answer(harness, file);
    ASSERT_TRUE(store.errorMessage());
    // The error names the backup file that could not be made, and the import stops before touching
    // memory or the settings file.
    EXPECT_THAT(*store.errorMessage(), ::testing::HasSubstr("settings-backup-0F1E2D3C"));
    EXPECT_FALSE(store.notice());
    EXPECT_EQ(store.preferences(), before);
    EXPECT_EQ(readFileBytes(settingsPath(harness)), bytes);
    EXPECT_EQ(readFileBytes(taken), "older");
}

TEST(AppStoreImport, WithoutASettingsFileNoBackupIsMade) {
    StoreHarness harness;
    AppStore& store = harness.start();
    // Starting the store alone does not create a settings file.
    ASSERT_FALSE(fs::exists(settingsPath(harness)));
    Preferences chosen;
    chosen.displayNames["ext"] = "Desk Monitor";
    const fs::path file = harness.folder / "chosen.json";
    JSONFile::write(chosen, file);

    store.importSettings();
    answer(harness, file);
    EXPECT_EQ(store.notice(), kImported);
    EXPECT_EQ(store.settings().load(), chosen);
    EXPECT_THAT(backups(harness), IsEmpty());
    // Nothing is logged and no display changes.
    EXPECT_THAT(harness.messages(), IsEmpty());
    // An import changes only preferences; the backend is never asked to apply a configuration.
    EXPECT_THAT(harness.backend->applied(), IsEmpty());
}

TEST(AppStoreImport, ACancelledPanelDoesNothing) {
    StoreHarness harness;
    AppStore& store = harness.start();
    store.importSettings();
    store.exportSettings();
    store.exportDiagnostics();
    // Three panels are opened and none is given a file; all three are answered as cancelled, with
    // no error, notice or log line.
    EXPECT_EQ(harness.filePanels->answerAll(), 3);
    EXPECT_FALSE(store.errorMessage());
    EXPECT_FALSE(store.notice());
    EXPECT_THAT(harness.messages(), IsEmpty());
}

TEST(AppStoreImport, APanelAnsweredAfterTheStoreHasGoneIsIgnored) {
    StoreHarness harness;
    harness.start().importSettings();
    // The store is destroyed while its panel is still open; answering it afterwards must still
    // count and must not reach the store.
    harness.store.reset();
    harness.filePanels->willAnswer(harness.folder / "chosen.json");
    EXPECT_EQ(harness.filePanels->answerAll(), 1);
}

// ---- export ----

TEST(AppStoreExport, SettingsExportedAndImportedAgainAreTheSame) {
    StoreHarness harness;
    AppStore& store = harness.start();
    const Display ext = test::find(store.displays(), "ext");
    ASSERT_TRUE(store.savePreset("Desk"));
    ASSERT_TRUE(store.saveGroup("Pair", {"ext", "built-in"}));
    store.rename(ext, "Desk Monitor");
    // Favourite modes are set through persist directly, including an empty list for built-in, so
    // the round trip covers that field too.
    Preferences withFavourite = store.preferences();
    withFavourite.favoriteModes["ext"] = {ext.modes.front()};
    withFavourite.favoriteModes["built-in"] = {};
    ASSERT_TRUE(store.persist(withFavourite));
    const Preferences library = store.preferences();

    const fs::path file = harness.folder / "exports" / "mine.json";
    fs::create_directories(file.parent_path());
    store.exportSettings();
    EXPECT_THAT(harness.filePanels->requests,
                ElementsAre(test::ScriptedFilePanels::Request{
                    .save = true, .kind = FilePanels::Kind::json, .defaultName = "Lumenta-settings.json"}));
    answer(harness, file);
    EXPECT_EQ(store.notice(), "Saved mine.json.");
    // The exported bytes equal JSONFile's encoding of the library, so export and on-disk format
    // match.
    EXPECT_EQ(readFileBytes(file), JSONFile::encode(library));

    // Persisting empty preferences leaves a settings file, so the import that follows makes
    // exactly one backup.
    ASSERT_TRUE(store.persist(Preferences{}));
    store.importSettings();
    answer(harness, file);
    EXPECT_EQ(store.preferences(), library);
    EXPECT_EQ(store.settings().load(), library);
    EXPECT_EQ(backups(harness).size(), 1u);
}

TEST(AppStoreExport, DiagnosticsDescribeTheCurrentDisplays) {
    for (const bool demo : {false, true}) {
        SCOPED_TRACE(demo);
        StoreHarness harness;
        // Set before start() so the store reports simulated displays; the report's simulated flag
        // must mirror it.
        harness.simulated = demo;
        AppStore& store = harness.start();
        const fs::path file = harness.folder / "diagnostics.json";
        store.exportDiagnostics();
        ASSERT_EQ(harness.filePanels->requests.size(), 1u);
        EXPECT_EQ(harness.filePanels->requests[0].defaultName, "Lumenta-diagnostics.json");
        answer(harness, file);

        const auto report = JSONFile::read<DiagnosticReport>(file);
        EXPECT_EQ(report.displays, store.displays());
        EXPECT_EQ(report.simulated, demo);
        EXPECT_EQ(store.notice(), "Saved diagnostics.json.");
    }
}

TEST(AppStoreExport, AFailedWriteIsReported) {
    StoreHarness harness;
    AppStore& store = harness.start();
    // The chosen file's folder is a file.
    const fs::path blocker = harness.folder / "blocker";
    // A plain file where a folder is expected makes writing the chosen path fail, and the error
    // names the blocking path.
    writeFileBytes(blocker, "x");
    store.exportSettings();
    answer(harness, blocker / "settings.json");
    ASSERT_TRUE(store.errorMessage());
    EXPECT_THAT(*store.errorMessage(), ::testing::HasSubstr("blocker"));
    EXPECT_EQ(latest(harness), *store.errorMessage());
    EXPECT_FALSE(store.notice());
}

TEST(AppStoreExport, WithoutFilePanelsNothingIsChosenAndTheUserIsTold) {
    StoreHarness harness;
    // Without a file panel service, each of the three commands reports the same error instead of
    // opening anything.
    harness.customize = [](AppStoreServices& services) { services.filePanels = nullptr; };
    AppStore& store = harness.start();
    for (const auto& command : {&AppStore::importSettings, &AppStore::exportSettings, &AppStore::exportDiagnostics}) {
        // Cleared on each pass so every command must set the error itself.
        store.setErrorMessage(std::nullopt);
        (store.*command)();
        EXPECT_EQ(store.errorMessage(), "No file can be chosen on this system.");
    }
}

}  // namespace
}  // namespace lumenta
