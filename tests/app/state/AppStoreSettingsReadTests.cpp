// The settings file is read on a worker at launch: the store starts without
// waiting for it, and nothing done before it arrives is lost or written over it.
#include "DisplayCore/Persistence/JSONFile.h"
#include "DisplayCore/Persistence/SettingsStore.h"
#include "DisplayCore/Support/DataFolder.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/support/Builders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace lumenta {
namespace {

namespace fs = std::filesystem;
using test::StoreHarness;

constexpr const char* kUnreadable =
    "Settings are unreadable. Import a valid settings file to replace them; the original will be backed up.";

// A read of the settings file that waits until the test opens it.
struct HeldRead {
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<bool> finished = false;
    void open() { gate.set_value(); }
};

// A store over a settings file that holds the user's preset "Desk", started
// with its launch read held.
struct SettingsRig {
    SettingsRig() {
        library.presets.push_back(
            DisplayPreset::make("Desk", {StoreHarness::builtInDisplay(), StoreHarness::external("ext")}));
        library.displayNames["built-in"] = "Laptop";
        SettingsStore{.url = settingsFile(harness.data)}.save(library);
        library = onDisk();  // as stored (the creation time is kept to the second)
    }

    AppStore& startHeld() {
        harness.awaitSettings = false;
        harness.customize = [held = held](AppStoreServices& services) {
            services.readSettings = [held](const fs::path& file) {
                held->opened.wait();
                Preferences read = SettingsStore{.url = file}.load();
                held->finished = true;
                return read;
            };
        };
        return harness.start();
    }

    // Runs the queue until the read has been applied.
    void settle() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (harness.store->settingsLoading() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            harness.queue.runUntilIdle();
        }
        ASSERT_FALSE(harness.store->settingsLoading()) << "the read never reached the store";
    }

    Preferences onDisk() const { return SettingsStore{.url = settingsFile(harness.data)}.load(); }

    StoreHarness harness;
    Preferences library;
    std::shared_ptr<HeldRead> held = std::make_shared<HeldRead>();
};

struct SettingsRead : ::testing::Test, SettingsRig {};

TEST_F(SettingsRead, TheLaunchDoesNotWaitForTheFile) {
    AppStore& store = startHeld();
    // Start-up ran to its end with the read still held: displays discovered and
    // a selection made, the library not yet there.
    EXPECT_TRUE(store.settingsLoading());
    EXPECT_EQ(store.preferences(), Preferences{});
    EXPECT_EQ(store.displays().size(), 2u);
    EXPECT_TRUE(store.selection());

    QSignalSpy published(&store, &AppStore::preferencesChanged);
    held->open();
    settle();
    EXPECT_EQ(store.preferences(), library);
    EXPECT_EQ(published.count(), 1);
    EXPECT_FALSE(store.settingsLoadFailed());
    EXPECT_FALSE(store.errorMessage());
}

// A command issued while the read is under way waits for it and then acts on
// the user's library, exactly as it would afterwards; the later arrival of the
// read changes nothing.
TEST_F(SettingsRead, ACommandBeforeTheLibraryArrivesActsOnTheUsersLibrary) {
    struct Case {
        const char* name;
        std::function<void(AppStore&, const Preferences&)> command;
        std::function<void(Preferences&)> expected;
    };
    const Case cases[] = {
        {"save a preset",
         [](AppStore& store, const Preferences&) { EXPECT_TRUE(store.savePreset("Sofa")); },
         [](Preferences&) {}},
        {"rename a preset",
         [](AppStore& store, const Preferences& file) { store.renamePreset(file.presets[0].id, "Studio"); },
         [](Preferences& p) { p.presets[0].name = "Studio"; }},
        {"rename a display",
         [](AppStore& store, const Preferences&) { store.rename(test::find(store.displays(), "ext"), "Side"); },
         [](Preferences& p) { p.displayNames["ext"] = "Side"; }},
        {"save a group",
         [](AppStore& store, const Preferences&) { EXPECT_TRUE(store.saveGroup("Pair", {"ext", "built-in"})); },
         [](Preferences&) {}},
        {"edit (a page deleting a preset)",
         [](AppStore& store, const Preferences& file) {
             const Uuid id = file.presets[0].id;
             store.editPreferences([&](Preferences& p) {
                 std::erase_if(p.presets, [&](const DisplayPreset& preset) { return preset.id == id; });
             });
         },
         [](Preferences& p) { p.presets.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsRig rig;
        AppStore& store = rig.startHeld();
        ASSERT_TRUE(store.settingsLoading());
        // Opened from another thread while the command waits for it.
        std::thread opener([held = rig.held] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            held->open();
        });
        c.command(store, rig.library);
        opener.join();
        EXPECT_FALSE(store.settingsLoading());
        rig.settle();

        const Preferences stored = rig.onDisk();
        EXPECT_EQ(store.preferences(), stored);
        EXPECT_FALSE(store.errorMessage());
        // Everything the user had is still there.
        EXPECT_EQ(stored.displayNames.at("built-in"), "Laptop");
        Preferences expected = rig.library;
        c.expected(expected);
        if (expected.presets.empty()) {
            EXPECT_TRUE(stored.presets.empty());
        } else {
            EXPECT_EQ(stored.presets[0], expected.presets[0]);
        }
        EXPECT_EQ(stored.displayNames, expected.displayNames) << "only the change is added";
    }
    // The new preset and group of their cases are added beside the user's.
}

TEST_F(SettingsRead, NewEntriesAreAddedBesideTheUsers) {
    AppStore& store = startHeld();
    held->open();
    ASSERT_TRUE(store.savePreset("Sofa"));
    ASSERT_TRUE(store.saveGroup("Pair", {"ext"}));
    settle();
    const Preferences stored = onDisk();
    ASSERT_EQ(stored.presets.size(), 2u);
    EXPECT_EQ(stored.presets[0], library.presets[0]);
    EXPECT_EQ(stored.presets[1].name, "Sofa");
    ASSERT_EQ(stored.groups.size(), 1u);
    EXPECT_EQ(store.preferences(), stored);
}

TEST_F(SettingsRead, AWholeDocumentMadeBeforeTheLibraryArrivedIsRefused) {
    AppStore& store = startHeld();
    Preferences fromDefaults = store.preferences();
    fromDefaults.displayNames["ext"] = "Side";
    held->open();
    EXPECT_FALSE(store.persist(fromDefaults));
    EXPECT_EQ(store.errorMessage(), "Settings are still loading. Try again in a moment.");
    EXPECT_EQ(onDisk(), library);
    EXPECT_EQ(store.preferences(), library);
}

TEST_F(SettingsRead, AnImportBeforeTheLibraryArrivesIsKept) {
    AppStore& store = startHeld();
    Preferences chosen;
    chosen.displayNames["ext"] = "Imported";
    const fs::path file = harness.folder / "chosen.json";
    JSONFile::write(chosen, file);
    store.importSettings();
    harness.filePanels->willAnswer(file);
    held->open();
    ASSERT_EQ(harness.filePanels->answerAll(), 1);
    settle();
    harness.queue.runUntilIdle();
    EXPECT_EQ(store.preferences(), chosen);
    EXPECT_EQ(onDisk(), chosen);
}

TEST_F(SettingsRead, AnUnreadableFileIsReportedAsBeforeAndNotWrittenOver) {
    const std::string garbage = "{ \"schemaVersion\" : 1, \"presets\" : [ oops";
    test::writeFileBytes(settingsFile(harness.data), garbage);
    AppStore& store = startHeld();
    EXPECT_FALSE(store.errorMessage());
    held->open();
    // Issued before the failure arrived: refused as after it.
    EXPECT_FALSE(store.savePreset("Sofa"));
    EXPECT_EQ(store.errorMessage(), kUnreadable);
    EXPECT_TRUE(store.settingsLoadFailed());
    settle();
    EXPECT_EQ(test::readFileBytes(settingsFile(harness.data)), garbage);

    StoreHarness fresh;
    fs::create_directories(fresh.data);
    test::writeFileBytes(settingsFile(fresh.data), garbage);
    AppStore& later = fresh.start();
    EXPECT_TRUE(later.settingsLoadFailed());
    ASSERT_TRUE(later.errorMessage());
    EXPECT_THAT(*later.errorMessage(),
                ::testing::StartsWith("Could not read settings. The original file has been preserved. "));
}

// Quit while the file is still being read: the store shuts down and goes at
// once; the read finishes later and reaches nothing.
TEST_F(SettingsRead, TheStoreMayGoWhileTheFileIsRead) {
    AppStore& store = startHeld();
    store.shutdown();
    harness.store.reset();
    held->open();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!held->finished && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(held->finished);
    // The worker posts after its read; give it the moment to try.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    harness.queue.runUntilIdle();
    EXPECT_EQ(harness.queue.pending(), 0u);
}

}  // namespace
}  // namespace lumenta
