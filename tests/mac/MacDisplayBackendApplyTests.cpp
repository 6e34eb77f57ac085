/*
 * Tests MacDisplayBackend::apply against a simulated machine. Each test builds a BackendHarness
 * from a machine description, optionally injects faults into named system calls, and passes a list
 * of DisplayConfiguration values to apply. It then checks three things: the call journal the
 * simulated system keeps, the kind and text of any DisplayError thrown, and the displays the
 * backend reports afterwards. Together the tests cover planning errors caught before any
 * transaction, the single CoreGraphics transaction and its cancellation, the rotation tolerance,
 * More Space virtual displays, the applying() flag that refuses re-entry, and pointer placement.
 * The last test wires the backend by hand so it can count the pauses between soft-disconnect
 * checks.
 */
#include "DisplayCore/Json/JsonReader.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "DisplayMac/Backend/MacDisplayBackend.h"
#include "tests/mac/BackendHarness.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumenta {
namespace {

using namespace test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The three displays, with the HDR monitor a 2560 × 1440 monitor that can run More Space too.
Json twoScalableMonitors() {
    // Index 1 of the three-display description is given a single 2560 × 1440 at 60 Hz mode list;
    // the parsed document is modified in memory and the file on disk is left as it is.
    Json document = parseJson(JSONFile::readBytes(testMachine(kThreeDisplays)));
    document["displays"][1]["modes"] = Json::array({{{"width", 2560}, {"height", 1440}, {"refreshRate", 60}}});
    // Only the displays key is returned, so the result serves as the override passed as
    // BackendHarness's second argument.
    return Json{{"displays", document["displays"]}};
}

// An empty list still makes the backend read the online display list, but it must never open a
// configuration transaction.
TEST(MacDisplayBackendApply, EmptyListChangesNothing) {
    BackendHarness harness(testMachine(kThreeDisplays));
    harness.backend->apply({});
    EXPECT_THAT(harness.machine.mac->journal("CGBeginDisplayConfiguration"), IsEmpty());
    EXPECT_FALSE(harness.machine.mac->journal("CGGetOnlineDisplayList").empty());
}

TEST(MacDisplayBackendApply, UnknownDisplayFailsBeforeAnythingChanges) {
    BackendHarness harness(testMachine(kThreeDisplays));
    // The unknown identifier is found before any system change, and applying() being false
    // afterwards shows that the in-progress flag is cleared on this early throw too.
    const DisplayError error = thrownDisplayError([&] { harness.backend->apply({{.displayID = "nowhere"}}); });
    EXPECT_EQ(error.kind(), DisplayError::Kind::unavailable);
    EXPECT_STREQ(error.what(), "Display disconnected: nowhere.");
    EXPECT_FALSE(harness.backend->applying());
}

TEST(MacDisplayBackendApply, ModesOriginsAndMirroringInOneTransactionForThisAppOnly) {
    BackendHarness harness(testMachine(kThreeDisplays));
    DisplayConfiguration plain = withMode(harness.find(kPlainMonitor), "cgs:1");
    plain.origin = {.x = -1280, .y = 0};
    // Discovery already filled the journal, so it is cleared here; what follows holds only the
    // calls made by apply.
    harness.machine.mac->clearJournal();
    harness.backend->apply({plain});

    std::vector<std::string> transaction;
    // Calls made inside the transaction carry its "#" handle, and the begin call is kept too, so
    // this filter reduces the journal to the transaction in order.
    for (const auto& entry : harness.machine.mac->journal()) {
        if (entry.find("#") != std::string::npos || entry.starts_with("CGBeginDisplayConfiguration")) {
            transaction.push_back(entry);
        }
    }
    // Display 3 is the plain monitor. Its mode, origin and mirroring are all set under the one
    // handle #1 and then completed, with no second transaction.
    EXPECT_THAT(transaction, ElementsAre("CGBeginDisplayConfiguration()", "CGSConfigureDisplayMode(#1, 3, 1)",
                                         "CGConfigureDisplayOrigin(#1, 3, -1280, 0)",
                                         "CGConfigureDisplayMirrorOfDisplay(#1, 3, 0)",
                                         "CGCompleteDisplayConfiguration(#1, 0)"));
    // A fresh find re-discovers, so this checks what the system now shows rather than what was
    // requested.
    const Display shown = harness.find(kPlainMonitor);
    EXPECT_EQ(shown.currentMode->id, "cgs:1");
    EXPECT_EQ(shown.origin, plain.origin);
}

// On a machine that offers only the public mode list, mode identifiers are the public list's
// entries, and selection goes through CGConfigureDisplayWithDisplayMode for display 1.
TEST(MacDisplayBackendApply, PublicModesAreSelectedByTheirDescription) {
    BackendHarness harness(testMachine("public-mode-list-only.json"));
    harness.backend->apply({withMode(harness.find(kBuiltIn), "3")});
    EXPECT_THAT(harness.machine.mac->journal("CGConfigureDisplayWithDisplayMode"),
                ElementsAre("CGConfigureDisplayWithDisplayMode(#1, 1, 3)"));
    EXPECT_EQ(harness.find(kBuiltIn).currentMode->id, "3");

    // One failure with status 1001 is injected. The status appears in the message, and the current
    // mode stays "3", so the failed change left the display as it was.
    harness.machine.mac->inject(Fault{.call = "CGConfigureDisplayWithDisplayMode", .status = 1001, .times = 1});
    EXPECT_STREQ(thrownDisplayError([&] { harness.backend->apply({withMode(harness.find(kBuiltIn), "12")}); }).what(),
                 "Set display mode failed (CoreGraphics 1001).");
    EXPECT_EQ(harness.find(kBuiltIn).currentMode->id, "3");

    // The mode list the transaction looks in no longer holds the mode.
    const Display panel = harness.find(kBuiltIn);
    // The display was read before this injection because find would itself copy the mode list.
    // With skip = 1, the first copy inside apply succeeds and the second is refused, so the mode
    // is gone from the list the transaction looks in.
    harness.machine.mac->inject(
        Fault{.call = "CGDisplayCopyAllDisplayModes", .refuse = true, .skip = 1, .times = 1});
    const DisplayError error = thrownDisplayError([&] { harness.backend->apply({withMode(panel, "12")}); });
    EXPECT_EQ(error.kind(), DisplayError::Kind::unavailable);
    EXPECT_STREQ(error.what(), "The selected mode is no longer available.");
}

TEST(MacDisplayBackendApply, AFailureInsideTheTransactionCancelsAllOfIt) {
    struct Case {
        Fault fault;
        const char* message;
        bool cancelled;
    };
    // The cancelled flag shows which failures cancel. When the begin call fails or is refused
    // there is nothing to cancel. When the complete call fails, no cancel is made. Each failure
    // between begin and complete cancels exactly once.
    const Case cases[] = {
        {{.call = "CGBeginDisplayConfiguration", .status = 1000}, "Begin display configuration failed (CoreGraphics 1000).",
         false},
        {{.call = "CGBeginDisplayConfiguration", .refuse = true}, "macOS did not create a display transaction.", false},
        {{.call = "CGSConfigureDisplayMode", .status = 1001}, "Native mode configuration failed (1001).", true},
        {{.call = "CGConfigureDisplayOrigin", .status = 1001}, "Arrange display failed (CoreGraphics 1001).", true},
        {{.call = "CGConfigureDisplayMirrorOfDisplay", .status = 1001},
         "Configure mirroring failed (CoreGraphics 1001).", true},
        {{.call = "CGCompleteDisplayConfiguration", .status = 1000},
         "Apply display configuration failed (CoreGraphics 1000).", false},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh harness, so an injected fault and any half-made change cannot
        // leak into the next case.
        BackendHarness harness(testMachine(kThreeDisplays));
        DisplayConfiguration plain = withMode(harness.find(kPlainMonitor), "cgs:1");
        plain.origin = {.x = -1280, .y = 0};
        harness.machine.mac->inject(c.fault);
        const DisplayError error = thrownDisplayError([&] { harness.backend->apply({plain}); });
        EXPECT_STREQ(error.what(), c.message) << c.fault.call;
        EXPECT_EQ(harness.machine.mac->journal("CGCancelDisplayConfiguration").size(), c.cancelled ? 1u : 0u)
            << c.fault.call;
        // view() reads the simulated system directly. Display 3 still has mode index 0 and origin
        // (-1920, 0), its starting state, so no part of the failed transaction took effect.
        const auto shown = harness.machine.mac->view();
        EXPECT_EQ(shown.find(3)->modeIndex, 0) << c.fault.call;
        EXPECT_EQ(shown.find(3)->origin, (DisplayOrigin{.x = -1920, .y = 0})) << c.fault.call;
        EXPECT_FALSE(harness.backend->applying());
    }
}

TEST(MacDisplayBackendApply, AModeTheSystemAcceptsButDoesNotShowFailsTheCall) {
    // With the settle mode set to "never", the simulated system accepts the mode call but never
    // shows the new mode. That turns the backend's after-the-fact check into a backend-kind
    // failure.
    BackendHarness harness(testMachine(kThreeDisplays), Json{{"settle", {{"mode", "never"}}}});
    const DisplayError error = thrownDisplayError([&] { harness.backend->apply({withMode(harness.find(kPlainMonitor), "cgs:1")}); });
    EXPECT_EQ(error.kind(), DisplayError::Kind::backend);
    EXPECT_STREQ(error.what(), "macOS did not select the requested display mode. Restoring the previous configuration.");
}

TEST(MacDisplayBackendApply, AVanishedModeFailsExceptOnADisplayThisCallTurnedBackOn) {
    BackendHarness harness(testMachine(kThreeDisplays));
    // cgs:9 is absent from the plain monitor's list. The error names the display by its name,
    // Plain Monitor.
    const DisplayMode vanished{.id = "cgs:9", .width = 640, .height = 480, .pixelWidth = 640, .pixelHeight = 480,
                               .refreshRate = 60};
    DisplayConfiguration plain = DisplayConfiguration::from(harness.find(kPlainMonitor));
    plain.mode = vanished;
    EXPECT_STREQ(thrownDisplayError([&] { harness.backend->apply({plain}); }).what(),
                 "Requested mode is no longer available on Plain Monitor.");

    // Turning the monitor off first makes the next call the one that turns it back on.
    harness.backend->apply({turnedOff(harness.find(kPlainMonitor))});
    ASSERT_FALSE(harness.find(kPlainMonitor).isEnabled);
    plain.isEnabled = true;
    // The same vanished mode is now accepted because this call re-enables the display. The display
    // comes back in cgs:0, its mode before it was turned off.
    harness.backend->apply({plain});
    const Display back = harness.find(kPlainMonitor);
    EXPECT_TRUE(back.isEnabled);
    EXPECT_EQ(back.currentMode->id, "cgs:0");
}

TEST(MacDisplayBackendApply, ADisplayLeftOffIsNotPlannedAndNoEnabledStateTouchesNothing) {
    BackendHarness harness(testMachine(kThreeDisplays));
    harness.backend->apply({turnedOff(harness.find(kPlainMonitor))});
    const Display off = harness.find(kPlainMonitor);
    harness.machine.mac->clearJournal();

    DisplayConfiguration stillOff = DisplayConfiguration::from(off);
    // With isEnabled reset, the configuration states no enabled state, so no enable or disable
    // call may be made for this display.
    stillOff.isEnabled.reset();
    DisplayConfiguration hdr = DisplayConfiguration::from(harness.find(kHDRMonitor));
    hdr.isEnabled.reset();
    harness.backend->apply({stillOff, hdr});
    EXPECT_THAT(harness.machine.mac->journal("CGSConfigureDisplayEnabled"), IsEmpty());
    // Only display 2, the HDR monitor, gets an origin call, at (1512, 0). The display that stays
    // off is left out of the plan entirely.
    EXPECT_THAT(harness.machine.mac->journal("CGConfigureDisplayOrigin"),
                ElementsAre(::testing::EndsWith(", 2, 1512, 0)")));
    EXPECT_FALSE(harness.find(kPlainMonitor).isEnabled);
}

TEST(MacDisplayBackendApply, PlanningErrorsComeBeforeAnyTransaction) {
    BackendHarness harness(testMachine(kThreeDisplays));
    const Display plain = harness.find(kPlainMonitor);
    const Display hdr = harness.find(kHDRMonitor);

    DisplayConfiguration rotatedMoreSpace = withMode(plain, "scaled:2560x1440");
    rotatedMoreSpace.rotation = 90;
    DisplayConfiguration mirrorOfLeaving = DisplayConfiguration::from(plain);
    mirrorOfLeaving.mirrorSourceID = kHDRMonitor;
    DisplayConfiguration tooDark = DisplayConfiguration::from(plain);
    // Its message is left unchecked (nullptr below); this case and the 45° one are checked only
    // for the invalid kind.
    tooDark.softwareBrightness = 0.1;
    DisplayConfiguration oddAngle = DisplayConfiguration::from(plain);
    oddAngle.rotation = 45;

    struct Case {
        std::vector<DisplayConfiguration> configurations;
        DisplayError::Kind kind;
        const char* message;
    };
    const Case cases[] = {
        {{rotatedMoreSpace}, DisplayError::Kind::invalid,
         "More Space works only on an unrotated display. Choose another resolution before rotating Plain Monitor."},
        {{mirrorOfLeaving, turnedOff(hdr)}, DisplayError::Kind::unavailable, "The mirror source is disconnected."},
        {{tooDark}, DisplayError::Kind::invalid, nullptr},
        {{oddAngle}, DisplayError::Kind::invalid, nullptr},
    };
    // One harness serves all cases, which is possible only because each failing plan changes
    // nothing. The journal is cleared so that each case's checks see only its own calls.
    for (const auto& c : cases) {
        harness.machine.mac->clearJournal();
        const DisplayError error = thrownDisplayError([&] { harness.backend->apply(c.configurations); });
        EXPECT_EQ(error.kind(), c.kind) << error.what();
        if (c.message) {
            EXPECT_STREQ(error.what(), c.message);
        }
        // None of the three kinds of change may start: no transaction, no virtual display created
        // for More Space, and no enable-state call.
        EXPECT_THAT(harness.machine.mac->journal("CGBeginDisplayConfiguration"), IsEmpty()) << error.what();
        EXPECT_THAT(harness.machine.mac->journal("CGVirtualDisplay.initWithDescriptor:"), IsEmpty());
        EXPECT_THAT(harness.machine.mac->journal("CGSConfigureDisplayEnabled"), IsEmpty());
    }
}

TEST(MacDisplayBackendApply, RotationsAreSentOnlyWhenTheyDifferByHalfADegreeOrMore) {
    BackendHarness harness(testMachine(kThreeDisplays));
    // The HDR monitor is set straight to 90.3° in the simulated system. A request of 90° differs
    // by 0.3, which is under half a degree, so no call is sent. The plain monitor goes from 0 to
    // 180, which is sent.
    harness.machine.mac->commit({{2, "rotation", 90.3}}, true);
    DisplayConfiguration hdr = DisplayConfiguration::from(harness.find(kHDRMonitor));
    hdr.rotation = 90;
    DisplayConfiguration plain = DisplayConfiguration::from(harness.find(kPlainMonitor));
    plain.rotation = 180;
    harness.machine.mac->clearJournal();
    harness.backend->apply({hdr, plain});
    EXPECT_THAT(harness.machine.mac->journal("SLSSetDisplayRotation"), ElementsAre("SLSSetDisplayRotation(3, 180)"));
    EXPECT_EQ(harness.find(kPlainMonitor).rotation, 180);
}

TEST(MacDisplayBackendApply, ARotationThatFailsStopsOnlyTheScalingsThisCallStarted) {
    BackendHarness harness(testMachine(kThreeDisplays), twoScalableMonitors());
    // The first apply starts a More Space scaling on display 2. Its virtual display's ID is kept
    // to prove that the failing call below leaves that scaling alone.
    harness.backend->apply({withMode(harness.find(kHDRMonitor), "scaled:2880x1620")});
    const uint32_t earlier = harness.backend->scalings().at(2).virtualID;

    harness.machine.mac->inject(Fault{.call = "SLSSetDisplayRotation", .status = 1001});
    // Both ways of rotating fail. The SkyLight call returns 1001, and the IOService port lookup is
    // refused, which the message reports as IOKit status -1.
    harness.machine.mac->inject(Fault{.call = "CGDisplayIOServicePort", .refuse = true});
    DisplayConfiguration builtIn = DisplayConfiguration::from(harness.find(kBuiltIn));
    builtIn.rotation = 90;
    const DisplayError error = thrownDisplayError([&] {
        // In one call: the rotation that fails, display 2 unchanged, and a new More Space scaling
        // on display 3 that the failure must undo.
        harness.backend->apply({builtIn, unchanged(harness.find(kHDRMonitor)),
                                withMode(harness.find(kPlainMonitor), "scaled:2560x1440")});
    });
    EXPECT_STREQ(error.what(), "macOS did not rotate the display to 90° (SkyLight status 1001, IOKit status -1).");
    // Only the scaling this call started on display 3 is stopped. Display 2 keeps the same virtual
    // display, so exactly one remains live, and the plain monitor stays in cgs:0.
    EXPECT_FALSE(harness.backend->scalings().contains(3));
    ASSERT_TRUE(harness.backend->scalings().contains(2));
    EXPECT_EQ(harness.backend->scalings().at(2).virtualID, earlier);
    EXPECT_EQ(liveVirtualDisplays(*harness.machine.mac), 1u);
    EXPECT_EQ(harness.find(kPlainMonitor).currentMode->id, "cgs:0");
}

TEST(MacDisplayBackendApply, MoreSpaceMirroringRefusedInTheTransactionStopsTheNewScaling) {
    BackendHarness harness(testMachine(kThreeDisplays));
    // The fault is limited to mirroring calls for display 3. The message reports it as a More
    // Space failure, and no scaling or virtual display is left behind.
    harness.machine.mac->inject(Fault{.call = "CGConfigureDisplayMirrorOfDisplay", .display = 3, .status = 1001});
    const DisplayError error = thrownDisplayError(
        [&] { harness.backend->apply({withMode(harness.find(kPlainMonitor), "scaled:2560x1440")}); });
    EXPECT_STREQ(error.what(), "Configure More Space failed (CoreGraphics 1001).");
    EXPECT_THAT(harness.backend->scalings(), IsEmpty());
    EXPECT_EQ(liveVirtualDisplays(*harness.machine.mac), 0u);
}

TEST(MacDisplayBackendApply, ASecondChangeDuringAWaitIsRefusedAndTheFlagAlwaysResets) {
    // The wait for a More Space display to come online runs the main loop.
    BackendHarness harness(testMachine(kThreeDisplays), Json{{"settle", {{"virtualDisplayOnline", 100}}}});
    std::vector<std::string> refusals;
    // duringSlice runs on each main-loop slice the backend runs while it waits. Inside it,
    // applying() must be true, and even an empty apply is refused instead of running nested.
    harness.duringSlice = [&] {
        EXPECT_TRUE(harness.backend->applying());
        try {
            harness.backend->apply({});
        } catch (const DisplayError& error) {
            refusals.push_back(error.what());
        }
    };
    harness.backend->apply({withMode(harness.find(kPlainMonitor), "scaled:2560x1440")});
    // The 100 ms settle makes the wait long enough for at least one slice, so at least one refusal
    // is recorded.
    ASSERT_FALSE(refusals.empty());
    EXPECT_EQ(refusals[0], "Another display change is still in progress. Try again in a moment.");
    EXPECT_FALSE(harness.backend->applying());

    harness.duringSlice = nullptr;
    // A failing call must also clear the flag, and the empty apply after it succeeds only if the
    // flag is really clear.
    EXPECT_THROW(harness.backend->apply({{.displayID = "nowhere"}}), DisplayError);
    EXPECT_FALSE(harness.backend->applying());
    harness.backend->apply({});
}

TEST(MacDisplayBackendApply, ThePointerStaysOnItsDisplayWhenTheDisplayMoves) {
    BackendHarness harness(testMachine(kThreeDisplays));
    const DesktopPoint before = harness.machine.mac->cursor;
    // In the three-display description the pointer starts at (756, 491).
    ASSERT_EQ(before, (DesktopPoint{.x = 756, .y = 491}));
    // The main display stays at (0, 0): the pointer goes to the one that moves.
    harness.machine.mac->cursor = {.x = 2472, .y = 540};
    DisplayConfiguration external = DisplayConfiguration::from(harness.find(kHDRMonitor));
    external.origin = {.x = 1512, .y = 100};
    harness.backend->apply({external});
    // The display moved down by 100, so the pointer moves with it: 540 + 100 = 640, and x stays
    // the same. Mouse and cursor are then associated again.
    EXPECT_EQ(harness.machine.mac->cursor, (DesktopPoint{.x = 2472, .y = 640}));
    EXPECT_THAT(harness.machine.mac->journal("CGAssociateMouseAndMouseCursorPosition"),
                ElementsAre("CGAssociateMouseAndMouseCursorPosition(true)"));
}

}  // namespace
}  // namespace lumenta

namespace lumenta {
namespace {

// The checks of a soft disconnect pause on the thread, whatever the main-loop
// slice does: one that ends at once (events were pending) must not cut the
// 20 checks short.
TEST(MacDisplayBackendApply, ADisconnectThatNeverShowsIsCheckedTwentyTimesFiftyMillisecondsApart) {
    // The backend is built by hand instead of through the harness so that its main-loop slice
    // function can count its calls and the machine's pause function can be passed in.
    test::SimulatedMachine machine(test::testMachine("changes-never-show.json"));
    test::TempFolder data;
    int slices = 0;
    std::vector<int64_t> checks;
    // The pause function comes from the simulated machine, which counts each pause in pauses() and
    // advances its clock, now().
    const auto pause = machine.pause();
    auto backend = std::make_shared<MacDisplayBackend>(
        machine.platform, AppKitServices{}, [&](double) { ++slices; },
        DisconnectedDisplayStore{.url = data / "disconnected-displays.json"}, pause);
    const std::vector<Display> displays = backend->discover();
    const Display& monitor = test::bySystemID(displays, 2);
    machine.mac->clearJournal();
    const int64_t start = machine.mac->now();
    // In changes-never-show.json the turned-off display never leaves the online list, so every
    // check fails.
    const DisplayError error = test::thrownDisplayError([&] { backend->apply({test::turnedOff(monitor)}); });
    EXPECT_STREQ(error.what(), "macOS did not disconnect the display.");
    // Twenty checks have 19 gaps between them, so there are 19 pauses of 50 ms each: 19 × 50 = 950
    // ms on the simulated clock. The slice function is never called during the checks.
    EXPECT_EQ(machine.pauses(), 19);
    EXPECT_EQ(machine.mac->now() - start, 19 * 50);
    EXPECT_EQ(slices, 0);
}

}  // namespace
}  // namespace lumenta
