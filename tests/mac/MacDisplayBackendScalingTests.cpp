/*
 * Tests the macOS backend's More Space scaling, in which a physical display mirrors a virtual
 * display, by driving a BackendHarness over a simulated Mac. The ScaledMonitor fixture starts each
 * test with the plain monitor (system ID 3) already scaled and records its virtual display's ID.
 * With that ID, tests compare the machine's own view (mirroring, origins, names) with what the
 * backend reports. Tests call apply, stopScaling, endAllScaling and discover, then check the
 * scalings table, the count of live virtual displays and the journal of CoreGraphics calls. Fault
 * injection and settle settings in the harness patch cover failed calls and displays slow to come
 * online.
 */
#include "DisplayCore/Json/JsonReader.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "DisplayCore/Scaling/ExtendedScaling.h"
#include "DisplayMac/Backend/MacDisplayBackend.h"
#include "tests/mac/BackendHarness.h"

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumenta {
namespace {

using namespace test;
using ::testing::IsEmpty;

// A harness whose plain monitor already runs More Space at 2560 × 1440.
class ScaledMonitor : public ::testing::Test {
protected:
    // The patch is passed on to the harness so subclasses can change the simulated machine. Setup
    // needs apply to leave a scaling for system ID 3, since at(3) needs that entry to exist.
    explicit ScaledMonitor(const Json& patch = Json::object()) : harness(testMachine(kThreeDisplays), patch) {
        harness.backend->apply({withMode(harness.find(kPlainMonitor), "scaled:2560x1440")});
        virtualID = harness.backend->scalings().at(3).virtualID;
    }

    // Reads the simulated machine's view, which still lists the virtual displays the backend
    // hides. An unknown ID yields a default view, so an expectation on it fails instead of
    // dereferencing null.
    SimulatedMac::DisplayView shown(DisplayID id) const {
        const auto machine = harness.machine.mac->view();
        const auto* display = machine.find(id);
        return display ? *display : SimulatedMac::DisplayView{};
    }

    BackendHarness harness;
    uint32_t virtualID = 0;
};

TEST_F(ScaledMonitor, IsReportedUnderThePhysicalDisplayInPlaceOfItsVirtualDisplay) {
    const auto& scaling = harness.backend->scalings().at(3);
    EXPECT_TRUE(scaling.established);
    EXPECT_EQ(scaling.mode.id, "scaled:2560x1440");
    EXPECT_EQ(scaling.name, "Plain Monitor");
    // The display's own modes only, without the More Space offers.
    ASSERT_EQ(scaling.baseModes.size(), 2u);
    EXPECT_FALSE(isExtendedScaling(scaling.baseModes[0]) || isExtendedScaling(scaling.baseModes[1]));
    // In the system the physical display mirrors the virtual display, so the virtual display is
    // the one drawn.
    EXPECT_EQ(shown(3).mirrorOf, virtualID);
    EXPECT_EQ(shown(virtualID).name, "Plain Monitor (More Space)");

    const auto displays = harness.backend->discover();
    ASSERT_EQ(displays.size(), 3u);
    // Discovery hides the virtual display: only the three physical displays come back, and none
    // carries the virtual system ID.
    for (const auto& display : displays) EXPECT_NE(display.systemID, virtualID);
    const Display& plain = displays[2];
    EXPECT_EQ(plain.id, kPlainMonitor);
    EXPECT_EQ(plain.systemID, 3u);
    EXPECT_EQ(plain.name, "Plain Monitor");
    EXPECT_EQ(plain.currentMode->id, "scaled:2560x1440");
    // The 2560 × 1440 scaled mode reports 5120 pixels across, twice its logical width.
    EXPECT_EQ(plain.currentMode->pixelWidth, 5120);
    // The virtual display took the physical display's place, grown to the left
    // from the edge it shares with the main display.
    EXPECT_EQ(plain.origin, (DisplayOrigin{.x = -2560, .y = 0}));
    EXPECT_EQ(shown(virtualID).origin, plain.origin);
    // The base modes and the offers, as before the scaling.
    std::vector<std::string> ids;
    for (const auto& mode : plain.modes) ids.push_back(mode.id);
    EXPECT_THAT(ids, ::testing::ElementsAre("cgs:1", "cgs:0", "scaled:2160x1216", "scaled:2304x1296",
                                            "scaled:2560x1440", "scaled:2880x1620", "scaled:3200x1800"));
    // Dimmable: its drawn display is the virtual display, which has a screen.
    EXPECT_TRUE(plain.capabilities.softwareDimming);
    // The backend reports no mirror source, even though in the system the physical display mirrors
    // its virtual display.
    EXPECT_EQ(plain.mirrorSourceID, std::nullopt);

    // The display whose virtual display holds the menu bar is the main display.
    harness.backend->apply({[&] {
                                DisplayConfiguration moved = unchanged(plain);
                                moved.origin = {.x = 0, .y = 0};
                                return moved;
                            }(),
                            [&] {
                                DisplayConfiguration moved = unchanged(displays[0]);
                                moved.origin = {.x = 2560, .y = 0};
                                return moved;
                            }()});
    EXPECT_TRUE(harness.find(kPlainMonitor).isMain);
    EXPECT_FALSE(harness.find(kBuiltIn).isMain);
}

TEST_F(ScaledMonitor, AnOrdinaryModeEndsItAndTheDisplayTakesTheVirtualDisplaysPlace) {
    // Moving a More Space display moves its virtual display.
    DisplayConfiguration moved = unchanged(harness.find(kPlainMonitor));
    moved.origin = {.x = -2560, .y = -100};
    harness.backend->apply({moved});
    // Moving keeps the scaling; only the virtual display's origin follows the move.
    ASSERT_TRUE(harness.backend->scalings().contains(3));
    EXPECT_EQ(shown(virtualID).origin, moved.origin);

    // Without a transaction of apply's own for the plain monitor: stopScaling places it.
    harness.backend->stopScaling({3});
    EXPECT_THAT(harness.backend->scalings(), IsEmpty());
    EXPECT_EQ(liveVirtualDisplays(*harness.machine.mac), 0u);
    // With the scaling stopped, the display no longer mirrors anything, keeps the moved origin and
    // is back on its base mode cgs:0.
    EXPECT_EQ(shown(3).mirrorOf, kNullDisplay);
    EXPECT_EQ(shown(3).origin, moved.origin);
    const Display plain = harness.find(kPlainMonitor);
    EXPECT_EQ(plain.currentMode->id, "cgs:0");
    EXPECT_EQ(plain.origin, moved.origin);

    // Through apply with an ordinary mode.
    harness.backend->apply({withMode(harness.find(kPlainMonitor), "scaled:2880x1620")});
    // Switching to another scaled mode keeps a scaling in place. Only the ordinary mode cgs:1 ends
    // it and closes the virtual display.
    ASSERT_TRUE(harness.backend->scalings().contains(3));
    harness.backend->apply({withMode(harness.find(kPlainMonitor), "cgs:1")});
    EXPECT_THAT(harness.backend->scalings(), IsEmpty());
    EXPECT_EQ(liveVirtualDisplays(*harness.machine.mac), 0u);
    EXPECT_EQ(harness.find(kPlainMonitor).currentMode->id, "cgs:1");
}

TEST_F(ScaledMonitor, KeptByNoModeRestartedByAnotherAndLeftAloneWhenNotNamed) {
    // An unchanged configuration of the scaled display, or a configuration naming only another
    // display, keeps the same virtual display. A different scaled mode closes it and builds a new
    // one with a new ID, leaving exactly one live.
    harness.backend->apply({unchanged(harness.find(kPlainMonitor))});
    EXPECT_EQ(harness.backend->scalings().at(3).virtualID, virtualID);

    harness.backend->apply({unchanged(harness.find(kBuiltIn))});
    EXPECT_EQ(harness.backend->scalings().at(3).virtualID, virtualID);

    harness.backend->apply({withMode(harness.find(kPlainMonitor), "scaled:3200x1800")});
    const auto& restarted = harness.backend->scalings().at(3);
    EXPECT_NE(restarted.virtualID, virtualID);
    EXPECT_EQ(restarted.mode.id, "scaled:3200x1800");
    EXPECT_TRUE(restarted.established);
    EXPECT_EQ(liveVirtualDisplays(*harness.machine.mac), 1u);
    EXPECT_EQ(harness.find(kPlainMonitor).currentMode->id, "scaled:3200x1800");
}

TEST_F(ScaledMonitor, ADisplayMirroredOntoItMirrorsItsVirtualDisplay) {
    DisplayConfiguration mirroring = DisplayConfiguration::from(harness.find(kHDRMonitor));
    // Asking system display 2 to mirror the plain monitor makes it mirror the virtual display, the
    // one actually drawn. The backend still reports kPlainMonitor as the source, and a mirroring
    // display loses software dimming.
    mirroring.mirrorSourceID = kPlainMonitor;
    harness.backend->apply({mirroring});
    EXPECT_EQ(shown(2).mirrorOf, virtualID);
    const Display hdr = harness.find(kHDRMonitor);
    EXPECT_EQ(hdr.mirrorSourceID, kPlainMonitor);
    EXPECT_FALSE(hdr.capabilities.softwareDimming);
}

TEST_F(ScaledMonitor, DiscoveryEndsItOnceTheDisplayNoLongerMirrorsItsVirtualDisplay) {
    // The mirror is broken behind the backend; the lookup through find then has to end the stale
    // scaling, close its virtual display and leave the display on cgs:0.
    harness.mirror(3, kNullDisplay);
    const Display plain = harness.find(kPlainMonitor);
    EXPECT_THAT(harness.backend->scalings(), IsEmpty());
    EXPECT_EQ(liveVirtualDisplays(*harness.machine.mac), 0u);
    EXPECT_EQ(plain.currentMode->id, "cgs:0");
}

// The HDR monitor can run More Space too, and a More Space display takes a while
// to come online: a change to one runs the main loop while it waits.
class ScaledMonitorSlowChange : public ScaledMonitor {
protected:
    // Gives fixture display 1 a single 2560 × 1440 mode so it can run More Space too. It also sets
    // a virtualDisplayOnline settle value of 100, so apply runs the main loop, calling
    // duringSlice, while it waits.
    ScaledMonitorSlowChange() : ScaledMonitor(patch()) {}
    static Json patch() {
        // The whole fixture is read and edited, but only its displays and a settle entry go into
        // the patch.
        Json document = parseJson(JSONFile::readBytes(testMachine(kThreeDisplays)));
        document["displays"][1]["modes"] = Json::array({{{"width", 2560}, {"height", 1440}, {"refreshRate", 60}}});
        return Json{{"displays", document["displays"]}, {"settle", {{"virtualDisplayOnline", 100}}}};
    }
};

TEST_F(ScaledMonitorSlowChange, KeptByDiscoveryWhileAChangeIsUnderWay) {
    bool keptDuringTheChange = false;
    // The hook clears itself, so it runs only in the first slice of the slow apply. There it
    // breaks the plain monitor's mirror and runs discovery, which must keep scaling 3 while apply
    // is still under way.
    harness.duringSlice = [&] {
        harness.duringSlice = nullptr;
        harness.mirror(3, kNullDisplay);
        harness.backend->discover();
        keptDuringTheChange = harness.backend->scalings().contains(3);
    };
    harness.backend->apply({withMode(harness.find(kHDRMonitor), "scaled:2880x1620")});
    EXPECT_TRUE(keptDuringTheChange);
    EXPECT_TRUE(harness.backend->scalings().contains(3));
    // Once the change is over, the stale scaling ends.
    harness.backend->discover();
    EXPECT_FALSE(harness.backend->scalings().contains(3));
}

TEST_F(ScaledMonitor, StopEndsTheScalingEvenWhenItsTransactionFails) {
    // A single failure of the completing call: stopScaling throws with the CoreGraphics status,
    // yet still drops the scaling and closes its virtual display.
    harness.machine.mac->inject(Fault{.call = "CGCompleteDisplayConfiguration", .status = 1000, .times = 1});
    const DisplayError error = thrownDisplayError([&] { harness.backend->stopScaling({3}); });
    EXPECT_STREQ(error.what(), "Turn off More Space failed (CoreGraphics 1000).");
    EXPECT_THAT(harness.backend->scalings(), IsEmpty());
    EXPECT_EQ(liveVirtualDisplays(*harness.machine.mac), 0u);
}

TEST_F(ScaledMonitor, StopForADisplayThatStoppedMirroringMakesAnEmptyTransaction) {
    // With the mirror already broken there is nothing to unmirror, yet stopScaling still begins
    // and completes exactly one transaction, with no mirror call in it.
    harness.mirror(3, kNullDisplay);
    harness.machine.mac->clearJournal();
    harness.backend->stopScaling({3});
    EXPECT_THAT(harness.machine.mac->journal("CGConfigureDisplayMirrorOfDisplay"), IsEmpty());
    EXPECT_EQ(harness.machine.mac->journal("CGBeginDisplayConfiguration").size(), 1u);
    EXPECT_EQ(harness.machine.mac->journal("CGCompleteDisplayConfiguration").size(), 1u);
    EXPECT_THAT(harness.backend->scalings(), IsEmpty());
}

TEST_F(ScaledMonitor, EndAllNeverFailsAndAlwaysEmptiesTheTable) {
    // The fault has no times limit, so every begin fails; endAllScaling must not throw and must
    // still empty the table and close every virtual display.
    harness.machine.mac->inject(Fault{.call = "CGBeginDisplayConfiguration", .status = 1000});
    harness.backend->endAllScaling();
    EXPECT_THAT(harness.backend->scalings(), IsEmpty());
    EXPECT_EQ(liveVirtualDisplays(*harness.machine.mac), 0u);
}

// On the desk the HP (1920 × 1080 at (−1920, −98), left of the built-in panel) runs
// More Space at 2160 × 1216, which grows it leftwards to (−2160, −98). When More
// Space ends, the HP takes its virtual display's place while that display is still
// there; once it has gone, the HP is back against the panel at its own height,
// and a later turn-off and turn-on brings it back there.
TEST(MacDisplayBackendScaling, TheDisplayKeepsItsHeightWhenMoreSpaceEndsAndAfterATurnOffAndOn) {
    BackendHarness harness(shippedMachine("desk.json"));
    const std::string hp = "E3A1C6D2-7B84-4C09-9F2E-5D6B8A0C1E47";
    const DisplayOrigin own{.x = -1920, .y = -98};
    const DisplayOrigin grown{.x = -2160, .y = -98};
    // Every display as it is, the HP changed: what the engine hands the backend.
    const auto applyWithHP = [&](const std::function<void(DisplayConfiguration&)>& change) {
        std::vector<DisplayConfiguration> configurations;
        for (const Display& display : harness.backend->discover()) {
            configurations.push_back(unchanged(display));
            if (display.id == hp) change(configurations.back());
        }
        harness.backend->apply(configurations);
        harness.machine.advance(500);
    };
    const auto moreSpace = [&](DisplayConfiguration& configuration) {
        configuration.mode = modeOf(harness.find(hp), "scaled:2160x1216");
    };
    ASSERT_EQ(harness.find(hp).origin, own);

    applyWithHP(moreSpace);
    ASSERT_EQ(harness.find(hp).origin, grown);
    // The hp display's scaling is keyed by system ID 3. After stopping and settling, the display
    // is back at its own origin, not the grown one.
    harness.backend->stopScaling({3});
    harness.machine.advance(500);
    EXPECT_EQ(harness.find(hp).origin, own);

    applyWithHP(moreSpace);
    ASSERT_EQ(harness.find(hp).origin, grown);
    // After a turn-off and turn-on the display must come back at its own origin, and More Space
    // must grow it to the same place again.
    applyWithHP([](DisplayConfiguration& configuration) { configuration.isEnabled = false; });
    ASSERT_FALSE(harness.find(hp).isEnabled);
    applyWithHP([](DisplayConfiguration& configuration) { configuration.isEnabled = true; });
    EXPECT_EQ(harness.find(hp).origin, own);
    applyWithHP(moreSpace);
    EXPECT_EQ(harness.find(hp).origin, grown);
}

TEST(MacDisplayBackendScaling, StopWithNothingToStopBeginsNoTransaction) {
    BackendHarness harness(testMachine(kThreeDisplays));
    // No scaling exists, so each call, including an empty list and IDs without a scaling, must
    // return without beginning a transaction.
    harness.backend->stopScaling({});
    harness.backend->stopScaling({2, 3});
    harness.backend->endAllScaling();
    harness.backend->endScaling(3);
    EXPECT_THAT(harness.machine.mac->journal("CGBeginDisplayConfiguration"), IsEmpty());
}

TEST(MacDisplayBackendScaling, VirtualDisplayThatNeverComesOnlineIsClosedAgain) {
    // The settle value never keeps the virtual display from coming online, so apply waits out its
    // settling steps and gives up.
    BackendHarness harness(testMachine(kThreeDisplays), Json{{"settle", {{"virtualDisplayOnline", "never"}}}});
    const DisplayError error = thrownDisplayError(
        [&] { harness.backend->apply({withMode(harness.find(kPlainMonitor), "scaled:2560x1440")}); });
    EXPECT_EQ(error.kind(), DisplayError::Kind::backend);
    EXPECT_STREQ(error.what(), "macOS did not bring the More Space display online. Try again.");
    EXPECT_THAT(harness.backend->scalings(), IsEmpty());
    EXPECT_EQ(liveVirtualDisplays(*harness.machine.mac), 0u);
    // One check, then 60 settling steps each followed by a check.
    EXPECT_EQ(harness.slices, 60);
    // It gives up before any configuration transaction begins, and afterwards the backend no
    // longer reports that it is applying.
    EXPECT_THAT(harness.machine.mac->journal("CGBeginDisplayConfiguration"), IsEmpty());
    EXPECT_FALSE(harness.backend->applying());
}

TEST(MacDisplayBackendScaling, MirroringThatNeverShowsFailsAndStopsTheNewScaling) {
    // The mirror never shows. apply throws and stops the new scaling, leaving no entry and no live
    // virtual display.
    BackendHarness harness(testMachine(kThreeDisplays), Json{{"settle", {{"mirror", "never"}}}});
    const DisplayError error = thrownDisplayError(
        [&] { harness.backend->apply({withMode(harness.find(kPlainMonitor), "scaled:2560x1440")}); });
    EXPECT_STREQ(error.what(),
                 "macOS did not mirror the display onto its More Space display. Restoring the previous configuration.");
    EXPECT_THAT(harness.backend->scalings(), IsEmpty());
    EXPECT_EQ(liveVirtualDisplays(*harness.machine.mac), 0u);
}

TEST(MacDisplayBackendScaling, UnsupportedWithoutTheVirtualDisplayClasses) {
    // A missing virtual display class is reported as Kind::unavailable, not as a backend error,
    // before any scaling starts.
    BackendHarness harness(testMachine(kThreeDisplays),
                           Json{{"virtualDisplays", {{"missingClasses", {"CGVirtualDisplaySettings"}}}}});
    const DisplayError error = thrownDisplayError(
        [&] { harness.backend->apply({withMode(harness.find(kPlainMonitor), "scaled:2560x1440")}); });
    EXPECT_EQ(error.kind(), DisplayError::Kind::unavailable);
    EXPECT_STREQ(error.what(),
                 "More Space needs macOS virtual displays, which are unavailable on this version of macOS.");
}

}  // namespace
}  // namespace lumenta
