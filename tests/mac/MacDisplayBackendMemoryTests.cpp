// Soft disconnect and reconnection with the memory of disconnected displays,
// software brightness and HDR of the macOS backend.

#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Persistence/FileError.h"
#include "DisplayMac/Backend/MacDisplayBackend.h"
#include "tests/mac/BackendHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumenta {
namespace {

using namespace test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::vector<uint32_t> systemIDsOf(const std::vector<DisconnectedDisplayRecord>& records) {
    std::vector<uint32_t> ids;
    for (const auto& record : records) ids.push_back(record.systemID);
    return ids;
}

// Turns displays on or off as another program would, without any memory.
void otherProgramSets(BackendHarness& harness, bool enabled, std::vector<uint32_t> systemIDs) {
    // A separate SystemDisplayControls on the sibling's services, with a do-nothing callback,
    // changes the displays without going through any backend, so no record is written or erased.
    SystemDisplayControls other(SystemDisplayFunctions::system(harness.machine.sibling()->services(), [] {}), 1);
    other.setEnabled(enabled, systemIDs);
}

TEST(MacDisplayBackendMemory, TurningOffIsRememberedFirstAndTurningOnForgets) {
    // A fixed boot session lets the test check that it is copied into the record.
    BackendHarness harness(testMachine(kThreeDisplays), Json{{"bootSession", "BOOT-1"}});
    harness.backend = harness.makeBackend();
    auto& backend = *harness.backend;
    // The display is dimmed first, so the test can see that turning it off drops the dimming.
    backend.setSoftwareBrightness(0.5, kPlainMonitor);
    ASSERT_EQ(harness.appKit.overlays->visible().size(), 1u);

    backend.apply({turnedOff(harness.find(kPlainMonitor))});
    // The record is complete the moment apply returns: id, system ID 3, name, built-in flag and
    // boot session.
    ASSERT_EQ(harness.storedRecords().size(), 1u);
    const DisconnectedDisplayRecord record = harness.storedRecords()[0];
    EXPECT_EQ(record.displayID, kPlainMonitor);
    EXPECT_EQ(record.systemID, 3u);
    EXPECT_EQ(record.name, "Plain Monitor");
    EXPECT_FALSE(record.isBuiltIn);
    EXPECT_EQ(record.bootSession, "BOOT-1");
    EXPECT_FALSE(harness.machine.platform.windowServer->isActive(3));
    // Its dimming went with it.
    EXPECT_THAT(harness.appKit.overlays->visible(), IsEmpty());
    EXPECT_FALSE(backend.shades().levels.contains(3));

    // Turning the display on is a plain apply of its own configuration with isEnabled set to true.
    DisplayConfiguration back = DisplayConfiguration::from(harness.find(kPlainMonitor));
    back.isEnabled = true;
    backend.apply({back});
    EXPECT_TRUE(harness.machine.platform.windowServer->isActive(3));
    // Erasing the only record removes the store file, not just its contents.
    EXPECT_FALSE(std::filesystem::exists(harness.store.url));
    EXPECT_THAT(backend.remembered(), IsEmpty());
}

TEST(MacDisplayBackendMemory, TwoProgramsNeverEraseEachOthersRecords) {
    BackendHarness harness(testMachine(kThreeDisplays));
    // Both made before anything was turned off: neither remembers the other's displays.
    const auto app = harness.backend;
    const auto other = harness.makeBackend();

    app->apply({turnedOff(harness.find(kHDRMonitor))});
    other->apply({turnedOff(harness.find(kPlainMonitor))});
    // Records for system IDs 2 and 3, one from each backend, both survive.
    EXPECT_THAT(systemIDsOf(harness.storedRecords()), ElementsAre(2u, 3u));

    // The other program forgets its own display once it is back, and only that one.
    otherProgramSets(harness, true, {3});
    // Discovery is where the other backend notices display 3 is on again and erases its own
    // record.
    other->discover();
    EXPECT_THAT(systemIDsOf(harness.storedRecords()), ElementsAre(2u));

    // A later program still finds the app's display and turns it back on.
    const auto recovery = harness.makeBackend();
    recovery->reconnectAll();
    EXPECT_TRUE(harness.machine.platform.windowServer->isActive(2));
    EXPECT_FALSE(std::filesystem::exists(harness.store.url));
}

TEST(MacDisplayBackendMemory, NothingIsTurnedOffWhenTheMemoryCannotBeWritten) {
    BackendHarness harness(testMachine(kThreeDisplays));
    // A file where the data folder must be.
    test::writeFileBytes(harness.store.url.parent_path(), "in the way");
    EXPECT_THROW(harness.backend->apply({turnedOff(harness.find(kPlainMonitor))}), FileError);
    EXPECT_TRUE(harness.machine.platform.windowServer->isActive(3));
    EXPECT_THAT(harness.backend->remembered(), IsEmpty());
    // No enable call reached the system, which shows the record is written before the display is
    // touched.
    EXPECT_THAT(harness.machine.mac->journal("CGSConfigureDisplayEnabled"), IsEmpty());
}

TEST(MacDisplayBackendMemory, ADisplayThatStaysOnAfterAFailedDisconnectIsForgottenAgain) {
    BackendHarness harness(testMachine(kThreeDisplays));
    // Without a count the fault fails every CGSConfigureDisplayEnabled call, so the display stays
    // on.
    harness.machine.mac->inject(Fault{.call = "CGSConfigureDisplayEnabled", .status = 1004});
    const DisplayError error = thrownDisplayError([&] { harness.backend->apply({turnedOff(harness.find(kPlainMonitor))}); });
    EXPECT_STREQ(error.what(), "Disconnecting the display failed (CoreGraphics 1004).");
    EXPECT_TRUE(harness.machine.platform.windowServer->isActive(3));
    // The record written before the call is erased again once the display is seen to stay on.
    EXPECT_THAT(harness.backend->remembered(), IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(harness.store.url));
}

TEST(MacDisplayBackendMemory, ReconnectAllTouchesOnlyTheDisplaysItRemembers) {
    BackendHarness harness(testMachine(kThreeDisplays));
    // Display 2 is turned off by the backend and display 3 by another program, so only display 2
    // is remembered.
    harness.backend->apply({turnedOff(harness.find(kHDRMonitor))});
    otherProgramSets(harness, false, {3});
    // Clearing the journal leaves only reconnectAll's calls to be checked.
    harness.machine.mac->clearJournal();
    harness.backend->reconnectAll();
    EXPECT_TRUE(harness.machine.platform.windowServer->isActive(2));
    EXPECT_FALSE(harness.machine.platform.windowServer->isActive(3));
    EXPECT_THAT(harness.backend->remembered(), IsEmpty());
    // It does not discover.
    EXPECT_THAT(harness.machine.mac->journal("CGDisplayCreateUUIDFromDisplayID"), IsEmpty());

    // Nothing remembered: nothing to do.
    harness.machine.mac->clearJournal();
    harness.backend->reconnectAll();
    // With nothing remembered, no enable call is made at all.
    EXPECT_THAT(harness.machine.mac->journal("CGSConfigureDisplayEnabled"), IsEmpty());
}

TEST(MacDisplayBackendMemory, AFailedReconnectStillForgetsTheDisplaysThatCameBack) {
    BackendHarness harness(testMachine(kThreeDisplays));
    harness.backend->apply({turnedOff(harness.find(kHDRMonitor)), turnedOff(harness.find(kPlainMonitor))});
    // The batch is refused, then display 2 on its own; display 3 comes back.
    harness.machine.mac->inject(Fault{.call = "CGSConfigureDisplayEnabled", .status = 1004, .times = 1});
    harness.machine.mac->inject(Fault{.call = "CGSConfigureDisplayEnabled", .display = 2, .status = 1004});
    // The error is still reported, yet display 3's record is erased, both in memory and in the
    // store.
    EXPECT_STREQ(thrownDisplayError([&] { harness.backend->reconnectAll(); }).what(),
                 "Reconnecting the display failed (CoreGraphics 1004).");
    EXPECT_TRUE(harness.machine.platform.windowServer->isActive(3));
    EXPECT_THAT(systemIDsOf(harness.backend->remembered()), ElementsAre(2u));
    EXPECT_THAT(systemIDsOf(harness.storedRecords()), ElementsAre(2u));
}

// A turn-off the system takes and shows only after the 20 checks have given up.
constexpr const char* kSlowTurnOff = "turn-off-outlasts-the-checks.json";
// The id of the display this machine lists as system ID 2.
constexpr const char* kRight = "22222222-2222-4222-8222-222222222222";

TEST(MacDisplayBackendMemory, ARestoreCountermandsATurnOffThatHasNotShownYet) {
    BackendHarness harness(testMachine(kSlowTurnOff));
    WindowServer& windowServer = *harness.machine.platform.windowServer;
    const Display right = harness.find(kRight);
    // The call fails because the turn-off has not shown by the time the checks give up.
    EXPECT_STREQ(thrownDisplayError([&] { harness.backend->apply({turnedOff(right)}); }).what(),
                 "macOS did not disconnect the display.");
    // Still on and listed so, but remembered: it may yet go dark.
    EXPECT_TRUE(windowServer.isActive(2));
    EXPECT_TRUE(harness.find(kRight).isEnabled);
    EXPECT_THAT(systemIDsOf(harness.backend->remembered()), ElementsAre(2u));
    // The record is kept in memory and in the store, since the display may still go dark.
    EXPECT_THAT(systemIDsOf(harness.storedRecords()), ElementsAre(2u));

    // The restore turns on what the previous state had on, though it looks on.
    harness.machine.mac->clearJournal();
    // Restoring the display's previous, enabled state sends exactly one enable call for display 2,
    // even though the display is listed as on.
    harness.backend->apply({unchanged(right)});
    EXPECT_THAT(harness.machine.mac->journal("CGSConfigureDisplayEnabled"), ElementsAre(HasSubstr(", 2, true)")));
    EXPECT_THAT(harness.backend->remembered(), IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(harness.store.url));
    // Advances past the moment the late turn-off would show; the display stays on.
    harness.machine.advance(5000);
    EXPECT_TRUE(windowServer.isActive(2));
    EXPECT_TRUE(harness.find(kRight).isEnabled);
}

// Left alone, the display goes dark a moment later: it is listed off, remembered,
// and turned back on by this program or a later one.
TEST(MacDisplayBackendMemory, ATurnOffThatShowsLateIsListedAndTurnedBackOn) {
    // Each pass builds a fresh harness and runs the same steps, reconnecting through the same
    // backend or a newly made one.
    for (const bool later : {false, true}) {
        SCOPED_TRACE(later ? "a later program" : "the same program");
        BackendHarness harness(testMachine(kSlowTurnOff));
        WindowServer& windowServer = *harness.machine.platform.windowServer;
        EXPECT_STREQ(thrownDisplayError([&] { harness.backend->apply({turnedOff(harness.find(kRight))}); }).what(),
                     "macOS did not disconnect the display.");
        // In this machine 600 is past the moment the turn-off shows.
        harness.machine.advance(600);
        ASSERT_FALSE(windowServer.isActive(2));
        // The dark display is still listed, with its name, but as disabled.
        const Display off = harness.find(kRight);
        EXPECT_FALSE(off.isEnabled);
        EXPECT_EQ(off.name, "Right");
        EXPECT_THAT(systemIDsOf(harness.storedRecords()), ElementsAre(2u));

        // The newly made backend knows the display only from the stored record.
        const auto backend = later ? harness.makeBackend() : harness.backend;
        backend->reconnectAll();
        // Gives the turn-on time to show before checking.
        harness.machine.advance(150);
        EXPECT_TRUE(windowServer.isActive(2));
        EXPECT_THAT(backend->remembered(), IsEmpty());
        EXPECT_FALSE(std::filesystem::exists(harness.store.url));
    }
}

// A refused turn-on is no countermand: the record stays for whoever turns the
// display on once it has gone dark.
TEST(MacDisplayBackendMemory, ARefusedCountermandKeepsTheRecord) {
    BackendHarness harness(testMachine(kSlowTurnOff));
    const Display right = harness.find(kRight);
    EXPECT_THROW(harness.backend->apply({turnedOff(right)}), DisplayError);
    // Only the restore's enable call is refused, so the later reconnectAll can succeed.
    harness.machine.mac->inject(Fault{.call = "CGSConfigureDisplayEnabled", .status = 1004, .times = 1});
    EXPECT_STREQ(thrownDisplayError([&] { harness.backend->apply({unchanged(right)}); }).what(),
                 "Reconnecting the display failed (CoreGraphics 1004).");
    // The refused turn-on leaves the record in place.
    EXPECT_THAT(systemIDsOf(harness.storedRecords()), ElementsAre(2u));
    harness.machine.advance(600);
    // The display now goes dark, and reconnectAll still finds it through the record.
    EXPECT_FALSE(harness.find(kRight).isEnabled);
    harness.backend->reconnectAll();
    harness.machine.advance(150);
    EXPECT_TRUE(harness.machine.platform.windowServer->isActive(2));
}

TEST(MacDisplayBackendBrightness, EveryAppliedConfigurationSetsItsDisplaysDimming) {
    BackendHarness harness(testMachine(kThreeDisplays));
    auto& backend = *harness.backend;
    auto& overlays = *harness.appKit.overlays;

    DisplayConfiguration plain = DisplayConfiguration::from(harness.find(kPlainMonitor));
    plain.softwareBrightness = 0.5;
    // A brightness of 0.5 shows one overlay with alpha 0.5, covering the plain monitor's desktop
    // rect: 1920x1080 at x = -1920.
    backend.apply({plain});
    ASSERT_EQ(overlays.visible().size(), 1u);
    EXPECT_EQ(overlays.visible()[0]->alpha, 0.5);
    EXPECT_EQ(overlays.visible()[0]->frame, (DesktopRect{.x = -1920, .y = 0, .width = 1920, .height = 1080}));
    EXPECT_EQ(harness.find(kPlainMonitor).softwareBrightness, 0.5);

    plain.softwareBrightness = 1;
    // A brightness of 1 removes the overlay rather than showing a clear one.
    backend.apply({plain});
    EXPECT_THAT(overlays.visible(), IsEmpty());
    EXPECT_EQ(harness.find(kPlainMonitor).softwareBrightness, 1);

    // A display that starts mirroring loses its dimming.
    plain.softwareBrightness = 0.4;
    backend.apply({plain});
    DisplayConfiguration mirroring = DisplayConfiguration::from(harness.find(kPlainMonitor));
    mirroring.mirrorSourceID = kHDRMonitor;
    // Applying a mirroring configuration clears the display's level, and it is reported back at
    // full brightness, 1.
    backend.apply({mirroring});
    EXPECT_THAT(overlays.visible(), IsEmpty());
    EXPECT_FALSE(backend.shades().levels.contains(3));
    EXPECT_EQ(harness.find(kPlainMonitor).softwareBrightness, 1);
}

TEST(MacDisplayBackendBrightness, AMoreSpaceDisplayIsDimmedThroughItsVirtualDisplay) {
    BackendHarness harness(testMachine(kThreeDisplays));
    DisplayConfiguration scaled = withMode(harness.find(kPlainMonitor), "scaled:2560x1440");
    scaled.softwareBrightness = 0.6;
    harness.backend->apply({scaled});
    // The dimming level is keyed by the virtual display's ID, not by system ID 3.
    const uint32_t virtualID = harness.backend->scalings().at(3).virtualID;
    EXPECT_EQ(harness.backend->shades().levels, (std::map<uint32_t, double>{{virtualID, 0.6}}));

    harness.backend->setSoftwareBrightness(0.3, kPlainMonitor);
    EXPECT_EQ(harness.backend->shades().levels, (std::map<uint32_t, double>{{virtualID, 0.3}}));
    ASSERT_EQ(harness.appKit.overlays->visible().size(), 1u);
    // The overlay follows the virtual display's 2560x1440 size, placed at x = -2560.
    EXPECT_EQ(harness.appKit.overlays->visible()[0]->frame,
              (DesktopRect{.x = -2560, .y = 0, .width = 2560, .height = 1440}));
    EXPECT_EQ(harness.find(kPlainMonitor).softwareBrightness, 0.3);

    // Ending the scaling drops the virtual display's dimming.
    harness.backend->endAllScaling();
    EXPECT_THAT(harness.backend->shades().levels, IsEmpty());
    EXPECT_THAT(harness.appKit.overlays->visible(), IsEmpty());
}

TEST(MacDisplayBackendBrightness, OnlyADisplayShowingItsOwnPictureCanBeDimmed) {
    BackendHarness harness(testMachine(kThreeDisplays));
    // Display 3 mirrors display 2, and discovery lets the backend see that.
    harness.mirror(3, 2);
    harness.backend->discover();
    // A mirrored display and an unknown id give the same unavailable error.
    for (const char* id : {kPlainMonitor, "nowhere"}) {
        const DisplayError error = thrownDisplayError([&] { harness.backend->setSoftwareBrightness(0.5, id); });
        EXPECT_EQ(error.kind(), DisplayError::Kind::unavailable);
        EXPECT_STREQ(error.what(), "This display cannot be dimmed independently.");
    }
    // A display known from before that has started mirroring since is looked at afresh.
    harness.mirror(2, 1);
    EXPECT_STREQ(thrownDisplayError([&] { harness.backend->setSoftwareBrightness(0.5, kHDRMonitor); }).what(),
                 "This display cannot be dimmed independently.");
    // The level is checked by the dimming rules.
    EXPECT_EQ(thrownDisplayError([&] { harness.backend->setSoftwareBrightness(0.1, kBuiltIn); }).kind(),
              DisplayError::Kind::invalid);
    harness.backend->setSoftwareBrightness(0.2, kBuiltIn);
    // The built-in display's level is stored under system ID 1.
    EXPECT_EQ(harness.backend->shades().levels.at(1), 0.2);

    // Resetting removes every level.
    harness.backend->resetSoftwareBrightness();
    EXPECT_THAT(harness.backend->shades().levels, IsEmpty());
}

TEST(MacDisplayBackendHDR, SwitchesAnEnabledDisplayOnly) {
    BackendHarness harness(testMachine(kThreeDisplays));
    // setHDR returns the resulting status, and the display listing agrees with it.
    EXPECT_EQ(harness.backend->setHDR(true, kHDRMonitor), HDRStatus::on);
    EXPECT_EQ(harness.find(kHDRMonitor).hdr, HDRStatus::on);

    harness.backend->apply({turnedOff(harness.find(kHDRMonitor))});
    // Once turned off, the display is refused as not connected, with the same error as an unknown
    // id.
    for (const char* id : {kHDRMonitor, "nowhere"}) {
        const DisplayError error = thrownDisplayError([&] { harness.backend->setHDR(false, id); });
        EXPECT_EQ(error.kind(), DisplayError::Kind::unavailable);
        EXPECT_STREQ(error.what(), "This display is not connected.");
    }
}

}  // namespace
}  // namespace lumenta
