/*
 * Checks what the store does at launch. A recovery record left by a run that died mid-preview is
 * restored before anything else, and displays that were off are turned on only after that restore
 * succeeds. Unreadable settings are reported and left as they are on disk. The backend is chosen
 * from the command line and the environment. Each test starts a store through StoreHarness or
 * AppStore::make, then reads the store's published values, the scripted backend's call log and the
 * messages the harness logged.
 */
#include "DisplayCore/Demo/DemoBackend.h"
#include "DisplayCore/Persistence/RecoveryStore.h"
#include "DisplayMac/Backend/MacDisplayBackend.h"
#include "tests/app/support/ScopedEnvironment.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/support/Builders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QByteArray>

namespace lumenta {
namespace {

using test::StoreHarness;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Takes the display by value and marks the copy disabled and not main, the shape of a display that
// was off; the caller's value is unchanged.
Display turnedOff(Display display) {
    display.isEnabled = false;
    display.isMain = false;
    return display;
}

// A record left by an earlier run that died during a preview an hour ago.
void leaveRecord(const StoreHarness& harness, const std::vector<Display>& before) {
    // The record's time is one hour before the harness clock's now, so any countdown it carries
    // has already run out; the first test expects pendingSeconds() to be 0 because of this.
    const auto deadline = harness.queue.now() - std::chrono::hours(1);
    RecoveryStore{.url = harness.recoveryPath()}.save(RecoveryRecord::make(
        std::chrono::time_point_cast<std::chrono::microseconds>(deadline), test::presentState(before)));
}

// Returns the log by value, so the iterators the tests take into it do not depend on later backend
// calls.
std::vector<std::string> callLog(const test::ScriptedBackend& backend) { return backend.log(); }

TEST(AppStoreStartup, ARecordIsRestoredBeforeTheFirstRefreshAndNothingIsTurnedOnAtLaunch) {
    // The record names a display that is gone: the restore fails and stays pending.
    StoreHarness harness({StoreHarness::builtInDisplay(), turnedOff(StoreHarness::external("ext"))});
    // The record also names "gone", which the harness does not present, so restoring it cannot
    // complete and the change stays pending while the engine waits for reconnection.
    leaveRecord(harness, {StoreHarness::builtInDisplay(), StoreHarness::external("ext"), StoreHarness::external("gone")});
    AppStore& store = harness.start();

    EXPECT_TRUE(store.hasPendingChange());
    EXPECT_TRUE(store.engine().awaitingReconnection());
    ASSERT_TRUE(store.errorMessage());
    EXPECT_THAT(harness.messages(), IsEmpty()) << "start-up messages are shown, not logged";
    const auto log = callLog(*harness.backend);
    // While the restore is still pending, the launch step that turns displays on is held back, so
    // reconnectAll never appears in the log.
    EXPECT_EQ(std::count(log.begin(), log.end(), "reconnectAll"), 0);
    EXPECT_EQ(store.pendingSeconds(), 0);
}

TEST(AppStoreStartup, ARestoredRecordIsFollowedByTurningOnWhatIsOff) {
    const Display ext = StoreHarness::external("ext");
    StoreHarness harness({StoreHarness::builtInDisplay(), turnedOff(ext), StoreHarness::external("other")});
    // The earlier run had turned "other" off; "ext" stays off for the launch step.
    leaveRecord(harness, {StoreHarness::builtInDisplay(), turnedOff(ext), StoreHarness::external("other")});
    AppStore& store = harness.start();

    // A restore that succeeded leaves nothing pending.
    EXPECT_FALSE(store.hasPendingChange());
    const auto log = callLog(*harness.backend);
    // The first apply call is the restore. reconnectAll is the launch step that turns "ext" on,
    // and its index in the log must come after the restore's.
    const auto firstApply = std::find_if(log.begin(), log.end(), [](const std::string& c) { return c.starts_with("apply"); });
    const auto reconnect = std::find(log.begin(), log.end(), "reconnectAll");
    ASSERT_NE(firstApply, log.end());
    ASSERT_NE(reconnect, log.end());
    EXPECT_LT(firstApply - log.begin(), reconnect - log.begin()) << "recovery comes first";
    // "1 of 1": one display ("ext") was off at launch and one was turned on. Unlike error messages
    // at start-up, this notice is also logged.
    EXPECT_EQ(store.notice(), "Turned on 1 of 1 display that were off at launch.");
    EXPECT_THAT(harness.messages(), ElementsAre("Turned on 1 of 1 display that were off at launch."));
}

TEST(AppStoreStartup, UnreadableSettingsAreReportedAndKept) {
    StoreHarness harness;
    std::filesystem::create_directories(harness.data);
    // The harness's data folder has to exist before the unreadable file can be written into it.
    test::writeFileBytes(harness.data / "settings.json", "{ not json");
    AppStore& store = harness.start();
    EXPECT_TRUE(store.settingsLoadFailed());
    ASSERT_TRUE(store.errorMessage());
    EXPECT_THAT(*store.errorMessage(),
                ::testing::StartsWith("Could not read settings. The original file has been preserved. "));
    // The message must carry more text after the fixed prefix, not the prefix alone.
    EXPECT_GT(store.errorMessage()->size(), std::string("Could not read settings. The original file has been preserved. ").size());
    EXPECT_THAT(harness.messages(), IsEmpty());
    // The unreadable bytes are still on disk afterwards, and the store falls back to default
    // preferences.
    EXPECT_EQ(test::readFileBytes(harness.data / "settings.json"), "{ not json");
    EXPECT_EQ(store.preferences(), Preferences());
}

TEST(AppStoreStartup, PublishesTheDisplaysTheSelectionAndTheLoginItem) {
    StoreHarness harness;
    // With the login item reported as enabled, the store publishes launchAtLogin() as true. The
    // default harness gives two displays, and the built-in one is selected.
    harness.loginItemEnabled = true;
    AppStore& store = harness.start();
    EXPECT_EQ(store.displays().size(), 2u);
    EXPECT_EQ(store.selection(), SidebarItem::display("built-in"));
    EXPECT_TRUE(store.launchAtLogin());
    EXPECT_EQ(store.errorMessage(), std::nullopt);
    EXPECT_EQ(store.pendingSeconds(), std::nullopt);
    EXPECT_FALSE(store.simulated());
}

using test::ScopedEnvironment;

TEST(AppStoreStartup, WithoutANativePlatformOnlyDemoModeStarts) {
    // Unsetting the simulated machine leaves no native platform. The data home points at a
    // temporary folder, so the test can check which folders the store creates.
    const ScopedEnvironment noMachine("LUMENTA_SIM_MACHINE", std::nullopt);
    test::TempFolder home;
    const ScopedEnvironment data("XDG_DATA_HOME", home.path().c_str());
    test::ManualMainQueue queue;
    auto defaults = std::make_shared<MemoryDefaults>();

    try {
        (void)AppStore::make({"Lumenta"}, queue, {.defaults = defaults});
        ADD_FAILURE() << "a store was made";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), "Native discovery requires macOS. Use --demo for simulated displays.");
    }
    // The failed make must not leave a "Lumenta" data folder behind.
    EXPECT_FALSE(std::filesystem::exists(home / "Lumenta"));

    // Both keys are given different values, so the test can tell which one demo mode reads.
    defaults->setValue("demo.dimmingMethod", "colorTable");
    defaults->setValue("dimmingMethod", "overlay");
    const auto store = AppStore::make({"Lumenta", "--demo"}, queue, {.defaults = defaults});
    EXPECT_TRUE(store->simulated());
    // Demo mode uses its own data folder, "Lumenta-Demo", beside the one the native run uses.
    EXPECT_EQ(store->dataFolder(), home / "Lumenta-Demo");
    EXPECT_NE(dynamic_cast<DemoBackend*>(&store->engine().backend()), nullptr);
    EXPECT_EQ(store->hardware(), nullptr);
    EXPECT_FALSE(store->ddcFallbackInstalled());
    EXPECT_EQ(store->dimmingMethod(), DimmingMethod::colorTable) << "demo mode reads the prefixed key";
    EXPECT_EQ(store->engine().backend().dimmingMethod(), DimmingMethod::colorTable);
    EXPECT_EQ(store->displays().size(), 2u);
    // "--demo=1" is not taken as the demo switch.
    EXPECT_FALSE(AppStore::isDemo({"Lumenta", "--demo=1"}));
}

TEST(AppStoreStartup, OnTheSimulatedMacTheNativeBackendStarts) {
    test::TempFolder folder;
    // The simulated machine is described by a fixture in the source tree. Its state file and the
    // data home both go in the test's temporary folder.
    const std::string fixture = std::string(LUMENTA_SOURCE_DIR) + "/Platform/Simulated/machines/desk.json";
    const ScopedEnvironment machine("LUMENTA_SIM_MACHINE", fixture.c_str());
    const ScopedEnvironment state("LUMENTA_SIM_STATE", (folder / "state.json").c_str());
    const ScopedEnvironment data("XDG_DATA_HOME", folder.path().c_str());
    test::ManualMainQueue queue;
    const auto store = AppStore::make({"Lumenta"}, queue, {.defaults = std::make_shared<MemoryDefaults>()});
    EXPECT_FALSE(store->simulated());
    EXPECT_EQ(store->dataFolder(), folder / "Lumenta");
    auto* mac = dynamic_cast<MacDisplayBackend*>(&store->engine().backend());
    ASSERT_NE(mac, nullptr);
    // The native backend keeps its record of disconnected displays inside the "Lumenta" data
    // folder.
    EXPECT_EQ(mac->disconnectedStore().url, folder / "Lumenta" / "disconnected-displays.json");
    EXPECT_EQ(store->displays().size(), 3u);
    EXPECT_EQ(store->errorMessage(), std::nullopt);
    EXPECT_TRUE(mac->onDimmingFallback());
    store->shutdown();
}

}  // namespace
}  // namespace lumenta
