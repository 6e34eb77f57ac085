/*
 * Tests ShadeController, which dims each display in software either with an overlay window over
 * its screen or by writing a darker colour table. Each test builds a simulated Mac, an AppKit
 * recorder and a controller, and collects every display the controller reports through onFallback.
 * The tests cover the 15% floor for overlays, table writes that fail and fall back to an overlay,
 * mirroring, switching methods, reset, app termination, the start-up repair of an over-bright
 * table, and refitting or dropping dimming after display reconfigurations.
 */
#include "DisplayMac/Dimming/ShadeController.h"
#include "tests/mac/AppKitRecorder.h"
#include "tests/mac/DimmingTestSupport.h"
#include "tests/mac/SimulatedMachine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumenta {
namespace {

using test::thrownDisplayError;
using test::linearDimmed;
using test::RecordedWindow;
using test::SimulatedMachine;
using test::testMachine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

// The window level the overlay tests expect when the recorder keeps its default shielding level.
constexpr int32_t kAboveShield = 2147483629;

// A controller over a simulated Mac and recorded windows, with what it reported
// through onFallback.
struct ShadeRig {
    explicit ShadeRig(const char* fixture) : machine(testMachine(fixture)), appKit(machine.mac) {
        shades = std::make_unique<ShadeController>(machine.platform, appKit.services());
        // Holds one system ID per reported fallback, in order, so tests can check both which
        // displays fell back and how often.
        shades->onFallback = [this](uint32_t systemID) { fallbacks.push_back(systemID); };
    }

    std::optional<GammaTable> shown(DisplayID display) { return test::shownTable(*machine.mac, display); }
    DesktopRect bounds(DisplayID display) { return machine.platform.windowServer->bounds(display); }
    std::shared_ptr<RecordedWindow> onlyVisibleWindow() {
        const auto visible = appKit.overlays->visible();
        EXPECT_EQ(visible.size(), 1u);
        // The expectation fails unless exactly one overlay is visible; a blank window stands in
        // when there is none, so the test can go on without a null pointer.
        return visible.empty() ? std::make_shared<RecordedWindow>() : visible.front();
    }
    void refuseWrites(DisplayID display) {
        // Makes every colour-table write for this display fail with a nonzero status.
        machine.mac->inject(Fault{.call = "CGSetDisplayTransferByTable", .display = display, .status = 1001});
    }

    SimulatedMachine machine;
    test::AppKitRecorder appKit;
    std::unique_ptr<ShadeController> shades;
    std::vector<uint32_t> fallbacks;
};

// --- overlays ---

TEST(ShadeControllerOverlay, ShowsOneReusedWindowOverTheScreenUntilFullBrightness) {
    ShadeRig rig("three-displays-instant.json");
    // A level of 0.5 gives an overlay with alpha 0.5, framed to the display's bounds at creation
    // and afterwards.
    rig.shades->set(0.5, 2);

    ASSERT_EQ(rig.appKit.overlays->created.size(), 1u);
    const auto window = rig.appKit.overlays->created.front();
    EXPECT_EQ(window->createdFrame, rig.bounds(2));
    EXPECT_EQ(window->frame, rig.bounds(2));
    EXPECT_EQ(window->level, kAboveShield);
    EXPECT_DOUBLE_EQ(window->alpha, 0.5);
    EXPECT_EQ(window->sharingType, WindowSharingType::none);
    EXPECT_TRUE(window->visible);
    EXPECT_EQ(rig.shades->levels, (std::map<uint32_t, double>{{2, 0.5}}));

    rig.shades->set(0.25, 2);
    EXPECT_EQ(rig.appKit.overlays->created.size(), 1u);
    // Alpha is 1 minus the level, so 0.25 gives 0.75, and the same window is reused.
    EXPECT_DOUBLE_EQ(window->alpha, 0.75);

    // Full brightness closes and hides the window and drops the display from both `windows` and
    // `levels`.
    rig.shades->set(1.0, 2);
    EXPECT_TRUE(window->closed);
    EXPECT_FALSE(window->visible);
    EXPECT_THAT(rig.shades->windows, IsEmpty());
    EXPECT_THAT(rig.shades->levels, IsEmpty());
}

TEST(ShadeControllerOverlay, WindowLevelStaysAboveTheShieldWithoutOverflowing) {
    ShadeRig rig("three-displays-instant.json");
    rig.appKit.overlays->shieldingLevel = INT32_MAX;
    rig.shades->set(0.5, 1);
    // With the shield at INT32_MAX, the overlay level stays at INT32_MAX and does not wrap to a
    // negative value.
    EXPECT_EQ(rig.appKit.overlays->created.front()->level, INT32_MAX);
}

TEST(ShadeControllerOverlay, LevelBelowTheOverlayFloorIsRefused) {
    ShadeRig rig("three-displays-instant.json");
    // 0.1 is below the 15% overlay floor, so it is refused before any window is made or level
    // recorded.
    EXPECT_EQ(thrownDisplayError([&] { rig.shades->set(0.1, 2); }),
              DisplayError::invalid("Software brightness must be between 15% and 100%."));
    EXPECT_THAT(rig.appKit.overlays->created, IsEmpty());
    EXPECT_THAT(rig.shades->levels, IsEmpty());
}

TEST(ShadeControllerOverlay, SharingTypeFollowsTheScreenshotSetting) {
    ShadeRig rig("three-displays-instant.json");
    rig.shades->excludedFromScreenshots = false;
    rig.shades->set(0.5, 2);
    const auto window = rig.onlyVisibleWindow();
    // When screenshots are not excluded the overlay is read-only for sharing; reconcile applies a
    // later change of the setting to the existing window.
    EXPECT_EQ(window->sharingType, WindowSharingType::readOnly);

    rig.shades->excludedFromScreenshots = true;
    rig.shades->reconcile();
    EXPECT_EQ(window->sharingType, WindowSharingType::none);
}

TEST(ShadeControllerOverlay, DisplayWithoutAScreenIsNotDimmedAndKeepsNoLevel) {
    ShadeRig rig("three-displays-instant.json");
    rig.appKit.screens->hidden.insert(2);
    rig.appKit.screens->withoutNumber.insert(3);
    for (const DisplayID display : {2u, 3u}) {
        // A hidden screen and a screen without a number are both treated as no screen.
        EXPECT_EQ(thrownDisplayError([&] { rig.shades->set(0.5, display); }),
                  DisplayError::unavailable("The screen is not available for software dimming."))
            << display;
    }
    EXPECT_THAT(rig.appKit.overlays->created, IsEmpty());
    EXPECT_THAT(rig.shades->levels, IsEmpty());

    // A display dimmed by table whose table fails while it has no screen is not
    // left recorded as dimmed.
    rig.shades->method = DimmingMethod::colorTable;
    rig.appKit.screens->hidden.clear();
    rig.shades->set(0.5, 2);
    rig.appKit.screens->hidden.insert(2);
    rig.refuseWrites(2);
    EXPECT_EQ(thrownDisplayError([&] { rig.shades->set(0.4, 2); }),
              DisplayError::unavailable("The screen is not available for software dimming."));
    EXPECT_THAT(rig.shades->levels, IsEmpty());
    EXPECT_EQ(rig.shown(2), GammaTable::linear());
}

// --- colour tables and the fallback to overlays ---

TEST(ShadeControllerColorTable, DimsByTableWithoutAWindow) {
    ShadeRig rig("three-displays-instant.json");
    rig.shades->set(0.5, 2);  // an overlay first
    rig.shades->method = DimmingMethod::colorTable;
    // Switching to tables and setting again closes the earlier overlay; a table write that
    // succeeds reports no fallback.
    rig.shades->set(0.3, 2);

    EXPECT_EQ(rig.shown(2), linearDimmed(0.3));
    EXPECT_EQ(rig.shades->levels, (std::map<uint32_t, double>{{2, 0.3}}));
    EXPECT_THAT(rig.shades->windows, IsEmpty());
    EXPECT_THAT(rig.appKit.overlays->visible(), IsEmpty());
    EXPECT_THAT(rig.fallbacks, IsEmpty());
}

TEST(ShadeControllerColorTable, RefusedTableFallsBackToAnOverlayAtTheFloor) {
    ShadeRig rig("three-displays-instant.json");
    rig.shades->method = DimmingMethod::colorTable;
    rig.refuseWrites(2);

    // A refused table at 0.1 raises no error but falls back to an overlay raised to the 0.15
    // floor, alpha 0.85, and the table stays linear.
    rig.shades->set(0.1, 2);
    EXPECT_EQ(rig.fallbacks, std::vector<uint32_t>{2});
    EXPECT_DOUBLE_EQ(rig.onlyVisibleWindow()->alpha, 0.85);
    EXPECT_EQ(rig.shades->levels, (std::map<uint32_t, double>{{2, 0.15}}));
    EXPECT_EQ(rig.shown(2), GammaTable::linear());
}

TEST(ShadeControllerColorTable, MirroringDisplayGoesStraightToAnOverlay) {
    ShadeRig rig("three-displays-instant.json");
    rig.shades->method = DimmingMethod::colorTable;
    test::setMirror(*rig.machine.platform.windowServer, 3, 1);
    // The journal is cleared so the check below sees only table writes made by this set call.
    rig.machine.mac->clearJournal();
    // A mirror set shows one screen; give the mirroring display one of its own here.
    rig.appKit.screens->extra.push_back(ScreenInfo{.screenNumber = 3, .frame = rig.bounds(3)});

    rig.shades->set(0.5, 3);
    EXPECT_THAT(rig.fallbacks, IsEmpty());
    EXPECT_DOUBLE_EQ(rig.onlyVisibleWindow()->alpha, 0.5);
    // A mirroring display gets an overlay directly, with no table write and no fallback report.
    EXPECT_THAT(rig.machine.mac->journal("CGSetDisplayTransferByTable"), IsEmpty());
}

// The restore that fixes an over-bright table resets the other displays' tables;
// one that cannot be dimmed again is dimmed by overlay instead.
TEST(ShadeControllerColorTable, DisplayThatLosesItsTableToAnotherDisplaysRestoreGetsAnOverlay) {
    ShadeRig rig("gamma-left-over-bright.json");
    // The controller's own start-up repair would fix display 2 already.
    rig.machine.mac->transferTables().writeByAnotherProgram(2, SimulatedTransferTables::ramp(256, 1.2));
    rig.shades->method = DimmingMethod::colorTable;
    rig.shades->set(0.5, 1);
    rig.refuseWrites(1);

    // That restore also resets display 1; its refused re-dim falls back to an overlay at its
    // recorded 0.5, while display 2 gets its table.
    rig.shades->set(0.4, 2);
    EXPECT_EQ(rig.fallbacks, std::vector<uint32_t>{1});
    EXPECT_EQ(rig.shown(2), linearDimmed(0.4));
    EXPECT_EQ(rig.shown(1), GammaTable::linear());
    EXPECT_DOUBLE_EQ(rig.onlyVisibleWindow()->alpha, 0.5);
    EXPECT_EQ(rig.shades->windows.count(1), 1u);
    EXPECT_EQ(rig.shades->levels, (std::map<uint32_t, double>{{1, 0.5}, {2, 0.4}}));
}

TEST(ShadeControllerColorTable, DisplayThatCannotBeDimmedAgainAfterARemovalGetsAnOverlay) {
    ShadeRig rig("three-displays-instant.json");
    rig.shades->method = DimmingMethod::colorTable;
    // Tables accept 0.05, below the overlay floor.
    rig.shades->set(0.05, 1);
    rig.shades->set(0.5, 2);
    rig.refuseWrites(1);

    // Removing display 2 re-dims display 1; the write is refused, so display 1 falls back to an
    // overlay at the floor, 0.05 raised to 0.15 and alpha 0.85.
    rig.shades->remove(2);
    EXPECT_EQ(rig.fallbacks, std::vector<uint32_t>{1});
    EXPECT_DOUBLE_EQ(rig.onlyVisibleWindow()->alpha, 0.85);
    EXPECT_EQ(rig.shades->levels, (std::map<uint32_t, double>{{1, 0.15}}));
    EXPECT_EQ(rig.shown(1), GammaTable::linear());
}

// --- method switches, reset, termination, start-up ---

TEST(ShadeControllerMethod, SwitchingMovesEveryDisplayToTheOtherMethod) {
    ShadeRig rig("three-displays-instant.json");
    rig.shades->set(0.5, 2);
    const auto first = rig.onlyVisibleWindow();

    rig.shades->method = DimmingMethod::colorTable;
    // reapplyAll moves each dimmed display to the current method, closing the overlay and writing
    // the table at the same level.
    rig.shades->reapplyAll();
    EXPECT_TRUE(first->closed);
    EXPECT_THAT(rig.shades->windows, IsEmpty());
    EXPECT_EQ(rig.shown(2), linearDimmed(0.5));
    EXPECT_EQ(rig.shades->levels, (std::map<uint32_t, double>{{2, 0.5}}));

    rig.shades->set(0.05, 3);
    rig.shades->method = DimmingMethod::overlay;
    // Back on overlays, display 3's 0.05 is raised to 0.15 (alpha 0.85) and both tables return to
    // linear; a switch is not reported as a fallback.
    rig.shades->reapplyAll();
    EXPECT_EQ(rig.shown(2), GammaTable::linear());
    EXPECT_EQ(rig.shown(3), GammaTable::linear());
    ASSERT_EQ(rig.shades->windows.size(), 2u);
    EXPECT_EQ(rig.shades->levels, (std::map<uint32_t, double>{{2, 0.5}, {3, 0.15}}));
    const auto visible = rig.appKit.overlays->visible();
    ASSERT_EQ(visible.size(), 2u);
    EXPECT_DOUBLE_EQ(visible[0]->alpha, 0.5);
    EXPECT_DOUBLE_EQ(visible[1]->alpha, 0.85);
    EXPECT_THAT(rig.fallbacks, IsEmpty());
}

TEST(ShadeControllerMethod, ResetClosesEveryWindowAndRestoresTheTables) {
    ShadeRig rig("three-displays-instant.json");
    rig.shades->set(0.5, 1);
    rig.shades->method = DimmingMethod::colorTable;
    rig.shades->set(0.5, 2);

    // Reset covers displays on both methods at once.
    rig.shades->reset();
    EXPECT_THAT(rig.appKit.overlays->visible(), IsEmpty());
    EXPECT_THAT(rig.shades->windows, IsEmpty());
    EXPECT_THAT(rig.shades->levels, IsEmpty());
    EXPECT_EQ(rig.shown(2), GammaTable::linear());
}

TEST(ShadeControllerLifecycle, AppTerminationRestoresTheTables) {
    ShadeRig rig("three-displays-instant.json");
    rig.shades->method = DimmingMethod::colorTable;
    rig.shades->set(0.5, 2);
    // Posting the termination notice restores colour settings exactly once.
    rig.appKit.termination->post();
    EXPECT_EQ(rig.shown(2), GammaTable::linear());
    EXPECT_EQ(rig.machine.mac->journal("CGDisplayRestoreColorSyncSettings").size(), 1u);
}

TEST(ShadeControllerLifecycle, StartUpRepairsAnOverBrightTableAndWatchesReconfigurations) {
    ShadeRig rig("gamma-left-over-bright.json");
    // Building the controller on this fixture already repaired display 2 with one restore and
    // registered the reconfiguration observer.
    EXPECT_EQ(rig.shown(2), GammaTable::linear());
    EXPECT_EQ(rig.machine.mac->journal("CGDisplayRestoreColorSyncSettings").size(), 1u);
    EXPECT_TRUE(rig.shades->observer->isRegistered());

    // Destroying the controller unregisters the callback and removes its termination observer.
    rig.shades.reset();
    EXPECT_EQ(rig.machine.mac->journal("CGDisplayRemoveReconfigurationCallback").size(), 1u);
    EXPECT_EQ(rig.appKit.termination->observers(), 0u);
}

// --- reconfiguration ---

TEST(ShadeControllerReconfiguration, ReconcileRefitsOverlaysAndDropsDisplaysThatWentAwayOrMirror) {
    ShadeRig rig("three-displays-instant.json");
    rig.shades->set(0.5, 1);
    rig.shades->set(0.5, 2);
    rig.shades->set(0.5, 3);
    // Indexes 1 and 2 follow the order of the set calls above.
    const auto windowOf2 = rig.appKit.overlays->created[1];
    const auto windowOf3 = rig.appKit.overlays->created[2];

    test::moveDisplay(*rig.machine.platform.windowServer, 2, 1512, 200);
    test::setMirror(*rig.machine.platform.windowServer, 3, 1);
    // Reconcile refits display 2's overlay to its new bounds and closes display 3's once it
    // mirrors display 1, dropping its level.
    rig.shades->reconcile();
    EXPECT_EQ(windowOf2->frame, rig.bounds(2));
    EXPECT_EQ(windowOf2->frame.y, 200);
    EXPECT_TRUE(windowOf3->closed);
    EXPECT_EQ(rig.shades->levels, (std::map<uint32_t, double>{{1, 0.5}, {2, 0.5}}));

    rig.machine.mac->unplug(2);
    rig.shades->reconcile();
    EXPECT_TRUE(windowOf2->closed);
    EXPECT_EQ(rig.shades->levels, (std::map<uint32_t, double>{{1, 0.5}}));
}

TEST(ShadeControllerReconfiguration, TablesResetByAnotherProgramAreDimmedAgainAfterTheNextChange) {
    ShadeRig rig("three-displays-instant.json");
    rig.shades->method = DimmingMethod::colorTable;
    rig.shades->set(0.5, 1);
    rig.shades->set(0.3, 2);
    // Another program resets every table, and nothing happens until a reconfiguration.
    rig.machine.mac->transferTables().restoreByAnotherProgram();

    test::moveDisplay(*rig.machine.platform.windowServer, 3, -1920, 100);
    // The re-dim waits 250 ms after the change; at 249 ms display 1 is still linear.
    rig.appKit.scheduler->advance(249ms);
    EXPECT_EQ(rig.shown(1), GammaTable::linear()) << "not before a quarter of a second";
    rig.appKit.scheduler->advance(1ms);
    EXPECT_EQ(rig.shown(1), linearDimmed(0.5));
    EXPECT_EQ(rig.shown(2), linearDimmed(0.3));
    EXPECT_THAT(rig.fallbacks, IsEmpty());
    EXPECT_THAT(rig.shades->windows, IsEmpty());
}

TEST(ShadeControllerReconfiguration, TableThatCannotBeDimmedAgainFallsBackToAnOverlay) {
    ShadeRig rig("three-displays-instant.json");
    rig.shades->method = DimmingMethod::colorTable;
    rig.shades->set(0.05, 1);
    rig.shades->set(0.3, 2);
    rig.machine.mac->transferTables().restoreByAnotherProgram();
    // The next reconfiguration re-dims both; display 1's write is refused, so it falls back to an
    // overlay at 0.15 while display 2 keeps its table at 0.3.
    rig.refuseWrites(1);

    rig.machine.mac->unplug(3);
    rig.appKit.scheduler->advance(250ms);
    EXPECT_EQ(rig.fallbacks, std::vector<uint32_t>{1});
    EXPECT_DOUBLE_EQ(rig.onlyVisibleWindow()->alpha, 0.85);
    EXPECT_EQ(rig.shades->levels, (std::map<uint32_t, double>{{1, 0.15}, {2, 0.3}}));
    EXPECT_EQ(rig.shown(2), linearDimmed(0.3));
}

TEST(ShadeControllerReconfiguration, DisplayThatStartsMirroringLosesItsDimming) {
    ShadeRig rig("three-displays-instant.json");
    rig.shades->method = DimmingMethod::colorTable;
    rig.shades->set(0.5, 1);
    rig.shades->set(0.5, 3);

    test::setMirror(*rig.machine.platform.windowServer, 3, 1);
    rig.appKit.scheduler->advance(250ms);
    // Once display 3 mirrors, its level is dropped and its table restored without any overlay,
    // while display 1 stays dimmed.
    EXPECT_EQ(rig.shades->levels, (std::map<uint32_t, double>{{1, 0.5}}));
    EXPECT_EQ(rig.shown(1), linearDimmed(0.5));
    EXPECT_EQ(rig.shown(3), GammaTable::linear());
    EXPECT_THAT(rig.fallbacks, IsEmpty());
    EXPECT_THAT(rig.appKit.overlays->created, IsEmpty());
}

TEST(ShadeControllerReconfiguration, OverlayThatCannotBeShownLeavesTheDisplayUndimmed) {
    ShadeRig rig("three-displays-instant.json");
    rig.shades->method = DimmingMethod::colorTable;
    rig.shades->set(0.5, 2);
    rig.machine.mac->transferTables().restoreByAnotherProgram();
    rig.refuseWrites(2);
    // Both the table and the overlay fail here, so the fallback is reported but display 2 is left
    // undimmed, with no level or window kept.
    rig.appKit.overlays->refuseToCreate = true;

    rig.machine.mac->unplug(3);
    rig.appKit.scheduler->advance(250ms);
    EXPECT_EQ(rig.fallbacks, std::vector<uint32_t>{2});
    EXPECT_THAT(rig.shades->levels, IsEmpty());
    EXPECT_THAT(rig.shades->windows, IsEmpty());
    EXPECT_EQ(rig.shown(2), GammaTable::linear());
}

}  // namespace
}  // namespace lumenta
