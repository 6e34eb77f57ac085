/*
 * Tests for DemoBackend, a simulated backend holding two displays in a public displays vector that
 * the tests read and edit directly. discover returns that state. apply checks every configuration
 * in a batch before changing anything, then stores each target, hands the main flag to the
 * non-mirroring display at (0, 0) and settles the arrangement so displays touch without
 * overlapping. A quarter turn transposes a display's modes, setHDR acts only on the monitor, and
 * the lowest accepted software brightness depends on the dimming method. initialDisplays gives the
 * starting state that tests compare against after failures and resets.
 */
#include "DisplayCore/Demo/DemoBackend.h"
#include "DisplayCore/Engine/DisplayEngine.h"
#include "DisplayCore/Model/DisplayPreset.h"
#include "DisplayCore/Geometry/DisplayRect.h"
#include "DisplayCore/Model/DisplayError.h"
#include "tests/support/Builders.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ThrownError.h"

#include <gtest/gtest.h>

#include <functional>

namespace lumenta {
namespace {

using test::find;


// The error raised for an unknown display id, and also by setHDR for a disabled display.
const DisplayError kDisconnected = DisplayError::unavailable("Demo display disconnected.");

TEST(DemoBackend, StartsWithAPanelAndAMonitor) {
    DemoBackend backend;
    EXPECT_TRUE(backend.simulated());
    EXPECT_EQ(backend.dimmingMethod(), DimmingMethod::overlay);
    const auto displays = backend.discover();
    // The panel comes first and the monitor second, and every later test indexes displays[0] and
    // displays[1] on that order.
    ASSERT_EQ(displays.size(), 2u);

    const Display& panel = displays[0];
    EXPECT_EQ(panel.id, "demo-built-in");
    EXPECT_EQ(panel.systemID, 1u);
    EXPECT_EQ(panel.name, "MacBook Pro");
    EXPECT_TRUE(panel.isBuiltIn && panel.isMain && panel.isEnabled);
    EXPECT_EQ(panel.origin, (DisplayOrigin{.x = 0, .y = 0}));
    EXPECT_EQ(panel.currentMode->id, "retina");
    EXPECT_EQ(panel.modes.size(), 36u);
    EXPECT_EQ(panel.hdr, HDRStatus::unsupported);

    const Display& studio = displays[1];
    EXPECT_EQ(studio.id, "demo-studio");
    EXPECT_EQ(studio.systemID, 2u);
    EXPECT_EQ(studio.name, "Studio Monitor");
    EXPECT_FALSE(studio.isBuiltIn || studio.isMain);
    EXPECT_TRUE(studio.isEnabled);
    // The monitor starts at x = 1512, the width of the panel's current retina mode (1512 × 982),
    // so the two touch edge to edge.
    EXPECT_EQ(studio.origin, (DisplayOrigin{.x = 1512, .y = 0}));
    EXPECT_EQ(studio.currentMode->id, "space");
    EXPECT_EQ(studio.hdr, HDRStatus::off);
    const std::vector<DisplayMode> studioModes{
        {.id = "large", .width = 1920, .height = 1080, .pixelWidth = 3840, .pixelHeight = 2160, .refreshRate = 60},
        {.id = "space", .width = 2560, .height = 1440, .pixelWidth = 5120, .pixelHeight = 2880, .refreshRate = 60},
        {.id = "native", .width = 3840, .height = 2160, .pixelWidth = 3840, .pixelHeight = 2160, .refreshRate = 60},
    };
    EXPECT_EQ(studio.modes, studioModes);

    for (const Display& display : displays) {
        EXPECT_EQ(display.vendorID, 0u);
        EXPECT_EQ(display.modelID, 0u);
        EXPECT_EQ(display.serialNumber, 0u);
        EXPECT_EQ(display.rotation, 0);
        EXPECT_EQ(display.softwareBrightness, 1.0);
        EXPECT_EQ(display.mirrorSourceID, std::nullopt);
        EXPECT_EQ(display.capabilities, (DisplayCapabilities{.modes = true, .arrangement = true,
                                                             .softwareDimming = true, .pictureInPicture = true}));
    }
    // Every instance starts alike.
    EXPECT_EQ(DemoBackend().discover(), displays);
}

TEST(DemoBackend, PanelModesAreSixSizesTimesSixRates) {
    // Modes are grouped by size, six rates per size in the order 120, 60, 59.94, 50, 48, 47.95, so
    // index = size slot × 6 + rate slot. Logical sizes map to pixel sizes at twice the width and
    // height, except the 3024 size, which is 1:1.
    const auto modes = DemoBackend().discover()[0].modes;
    struct Expected {
        size_t index;
        std::string id;
        int64_t width, height, pixelWidth, pixelHeight;
        double rate;
    };
    const std::vector<Expected> expected{
        {0, "builtin-1024-120.0", 1024, 665, 2048, 1330, 120},
        {1, "builtin-1024-60.0", 1024, 665, 2048, 1330, 60},
        {2, "builtin-1024-59.94", 1024, 665, 2048, 1330, 59.94},
        {3, "builtin-1024-50.0", 1024, 665, 2048, 1330, 50},
        {4, "builtin-1024-48.0", 1024, 665, 2048, 1330, 48},
        {5, "builtin-1024-47.95", 1024, 665, 2048, 1330, 47.95},
        {6, "builtin-1147-120.0", 1147, 745, 2294, 1490, 120},
        {12, "builtin-1312-120.0", 1312, 852, 2624, 1704, 120},
        {18, "retina", 1512, 982, 3024, 1964, 120},
        {19, "builtin-1512-60.0", 1512, 982, 3024, 1964, 60},
        {24, "builtin-1728-120.0", 1728, 1117, 3456, 2234, 120},
        {30, "builtin-3024-120.0", 3024, 1964, 3024, 1964, 120},
        {35, "builtin-3024-47.95", 3024, 1964, 3024, 1964, 47.95},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.id);
        EXPECT_EQ(modes.at(e.index), (DisplayMode{.id = e.id, .width = e.width, .height = e.height,
                                                  .pixelWidth = e.pixelWidth, .pixelHeight = e.pixelHeight,
                                                  .refreshRate = e.rate}));
    }
    // Slot 18, the 1512 size at 120 Hz, carries the id retina instead of the generic one and is
    // the panel's starting current mode.
    for (const DisplayMode& mode : modes) EXPECT_NE(mode.id, "builtin-1512-120.0");
    EXPECT_EQ(DemoBackend().discover()[0].currentMode, modes[18]);
}

TEST(DemoBackend, HDRSwitchesOnlyTheMonitor) {
    DemoBackend backend;
    // The panel's HDR is unsupported: setHDR returns that status and leaves all state as it was.
    // The monitor toggles and returns its new status.
    EXPECT_EQ(backend.setHDR(true, "demo-built-in"), HDRStatus::unsupported);
    EXPECT_EQ(backend.discover(), DemoBackend::initialDisplays());
    EXPECT_EQ(backend.setHDR(true, "demo-studio"), HDRStatus::on);
    EXPECT_EQ(backend.displays[1].hdr, HDRStatus::on);
    EXPECT_EQ(backend.setHDR(false, "demo-studio"), HDRStatus::off);
    EXPECT_EQ(test::thrownDisplayError([&] { backend.setHDR(true, "nowhere"); }), kDisconnected);
}

TEST(DemoBackend, ADisabledMonitorKeepsItsStateAndStillTakesABrightness) {
    DemoBackend backend;
    backend.displays[1].softwareBrightness = 0.7;
    auto off = DisplayConfiguration::from(backend.displays[1]);
    off.isEnabled = false;
    off.origin = {.x = 0, .y = 0};  // ignored while off
    off.mode = backend.displays[1].modes[0];
    // Disabling stores only isEnabled. The origin and mode in this configuration are not kept, and
    // the monitor keeps its 0.7 brightness.
    backend.apply({off});

    const Display& studio = backend.displays[1];
    EXPECT_FALSE(studio.isEnabled);
    EXPECT_FALSE(studio.isMain);
    EXPECT_EQ(studio.origin, (DisplayOrigin{.x = 1512, .y = 0}));
    EXPECT_EQ(studio.currentMode->id, "space");
    EXPECT_EQ(studio.softwareBrightness, 0.7);

    // While disabled, setHDR fails as if the display were disconnected, yet setSoftwareBrightness
    // still takes effect.
    EXPECT_EQ(test::thrownDisplayError([&] { backend.setHDR(true, "demo-studio"); }), kDisconnected);
    backend.setSoftwareBrightness(0.4, "demo-studio");
    EXPECT_EQ(backend.displays[1].softwareBrightness, 0.4);

    // Turning every display back on applies the disabled one with what it kept.
    backend.reconnectAll();
    // The restored monitor equals its initial state except for the brightness set while it was
    // off.
    Display expected = DemoBackend::initialDisplays()[1];
    expected.softwareBrightness = 0.4;
    EXPECT_EQ(backend.displays[1], expected);
}

TEST(DemoBackend, ReconnectAllOnANewBackendChangesNothing) {
    DemoBackend backend;
    // With every display already enabled, reconnectAll has nothing to apply.
    backend.reconnectAll();
    EXPECT_EQ(backend.displays, DemoBackend::initialDisplays());
}

TEST(DemoBackend, AFailedApplyChangesNothing) {
    DemoBackend backend;
    auto moved = DisplayConfiguration::from(backend.displays[1]);
    moved.origin = {.x = -2560, .y = 0};
    // Each failing batch puts a valid move of the monitor before the bad configuration. The
    // displays still equal their initial state afterwards, so nothing is stored unless the whole
    // batch passes. The failures are an unknown id, a mode the monitor doesn't list and a rotation
    // that isn't a quarter turn.
    const std::vector<std::pair<DisplayConfiguration, DisplayError>> failures{
        {test::configuration("nowhere"), kDisconnected},
        {test::with(DisplayConfiguration::from(backend.displays[1]),
                    [](DisplayConfiguration& c) { c.mode = test::mode(1280, 800); }),
         DisplayError::unavailable("Requested mode is no longer available on Studio Monitor.")},
        {test::with(DisplayConfiguration::from(backend.displays[1]), [](DisplayConfiguration& c) { c.rotation = 45; }),
         DisplayError::invalid("Rotation must be 0°, 90°, 180°, or 270°.")},
    };
    for (const auto& [bad, error] : failures) {
        SCOPED_TRACE(error.what());
        EXPECT_EQ(test::thrownDisplayError([&] { backend.apply({moved, bad}); }), error);
        EXPECT_EQ(backend.displays, DemoBackend::initialDisplays());
    }
    // An empty batch changes nothing.
    backend.apply({});
    EXPECT_EQ(backend.displays, DemoBackend::initialDisplays());
}

TEST(DemoBackend, ApplyStoresTheTargetAndMovesTheMainFlag) {
    DemoBackend backend;
    auto studio = DisplayConfiguration::from(backend.displays[1]);
    studio.origin = {.x = 0, .y = 0};
    // The requested mode differs from modes[0] only in its id.
    studio.mode = test::with(backend.displays[1].modes[0], [](DisplayMode& m) { m.id = "renamed"; });
    studio.softwareBrightness = 0.01;  // not judged here
    auto panel = DisplayConfiguration::from(backend.displays[0]);
    panel.origin = {.x = -1512, .y = 0};
    // The monitor moves to (0, 0) and the panel to its left, so the main flag passes from the
    // panel to the monitor.
    backend.apply({studio, panel});
    EXPECT_TRUE(backend.displays[1].isMain);
    EXPECT_FALSE(backend.displays[0].isMain);
    EXPECT_EQ(backend.displays[1].currentMode->id, "large");  // the display's own mode, found by match
    EXPECT_EQ(backend.displays[1].softwareBrightness, 0.01);

    // A mirroring display at (0, 0) is not main.
    studio.mirrorSourceID = "demo-built-in";
    backend.apply({studio});
    EXPECT_FALSE(backend.displays[1].isMain);
    EXPECT_EQ(backend.displays[1].mirrorSourceID, "demo-built-in");
}

// The demo stands in for the system, which completes every arrangement: no overlap,
// nothing apart, the main display at (0, 0).
TEST(DemoBackend, ApplySettlesTheArrangement) {
    DemoBackend backend;
    auto studio = DisplayConfiguration::from(backend.displays[1]);
    // A display's desktop rectangle, built from its origin and its current mode's logical size.
    const auto rect = [&](size_t index) {
        const Display& display = backend.displays[index];
        return DisplayRect::from(display.origin, {.width = static_cast<int32_t>(display.currentMode->width),
                                                  .height = static_cast<int32_t>(display.currentMode->height)});
    };

    // x = 1000 would overlap the 1512-wide panel, and x = 5000 would leave a gap. Both land at the
    // panel's right edge, x = 1512, and y = 40 is kept because the displays still touch along that
    // edge.
    studio.origin = {.x = 1000, .y = 0};
    backend.apply({studio});
    EXPECT_EQ(backend.displays[1].origin, (DisplayOrigin{.x = 1512, .y = 0}));

    studio.origin = {.x = 5000, .y = 40};
    backend.apply({studio});
    EXPECT_EQ(backend.displays[1].origin, (DisplayOrigin{.x = 1512, .y = 40}));

    // Onto the main display's own place: the main display stays, the other moves aside.
    studio.origin = {.x = 0, .y = 0};
    backend.apply({studio});
    EXPECT_TRUE(backend.displays[0].isMain);
    EXPECT_EQ(backend.displays[0].origin, (DisplayOrigin{.x = 0, .y = 0}));
    EXPECT_FALSE(backend.displays[1].isMain);
    // The monitor is moved aside so it borders the panel without covering it.
    EXPECT_FALSE(rect(0).intersects(rect(1)));
    EXPECT_TRUE(rect(0).touches(rect(1)));
}

TEST(DemoBackend, AQuarterTurnTransposesTheModes) {
    DemoBackend backend;
    // A copy of the monitor as it starts, upright, to compare each turn against.
    const auto upright = backend.displays[1];
    struct Step {
        double degrees;
        bool transposed;  // relative to the upright modes
    };
    // The sequence passes through 270 to 0 and 180 and then back to 90, showing that transposition
    // follows the absolute angle, not the previous turn.
    for (const Step step : {Step{90, true}, Step{270, true}, Step{0, false}, Step{180, false}, Step{90, true}}) {
        SCOPED_TRACE(step.degrees);
        auto configuration = DisplayConfiguration::from(backend.displays[1]);
        configuration.rotation = step.degrees;
        backend.apply({configuration});
        const Display& studio = backend.displays[1];
        EXPECT_EQ(studio.rotation, step.degrees);
        for (size_t i = 0; i < upright.modes.size(); ++i) {
            EXPECT_EQ(studio.modes[i], step.transposed ? upright.modes[i].transposed() : upright.modes[i]);
        }
        EXPECT_EQ(studio.currentMode, step.transposed ? upright.currentMode->transposed() : upright.currentMode);
    }
    // Ending at 90°, the space mode (2560 × 1440 with 5120 × 2880 pixels when upright) reads 1440
    // wide and 5120 pixels high.
    EXPECT_EQ(backend.displays[1].currentMode->width, 1440);
    EXPECT_EQ(backend.displays[1].currentMode->pixelHeight, 5120);
}

// The Studio Monitor turned by a quarter stands in the desktop as it shows: 1440
// wide and 2560 high at 90° and 270°, 2560 × 1440 again at 0° and 180°.
TEST(DemoBackend, ATurnedDisplayHasItsTurnedShapeInTheDesktop) {
    DemoBackend backend;
    for (const double degrees : {90.0, 180.0, 270.0, 0.0}) {
        SCOPED_TRACE(degrees);
        auto configuration = DisplayConfiguration::from(backend.displays[1]);
        configuration.rotation = degrees;
        backend.apply({configuration});
        const Display& studio = backend.displays[1];
        const bool portrait = degrees == 90 || degrees == 270;
        const DisplaySize expected = portrait ? DisplaySize{.width = 1440, .height = 2560}
                                              : DisplaySize{.width = 2560, .height = 1440};
        EXPECT_EQ(studio.logicalSize(), expected);
        EXPECT_EQ(studio.bounds(), DisplayRect::from(studio.origin, expected));
        // Its caption's width and height, the mode's own, agree with its extent.
        EXPECT_EQ(studio.currentMode->width, expected.width);
        // Beside the built-in panel, touching it, overlapping nothing.
        EXPECT_TRUE(backend.displays[0].bounds()->touches(*studio.bounds()));
    }
}

TEST(DemoBackend, AModeChosenWithAQuarterTurnIsNamedInThePresentOrientation) {
    DemoBackend backend;
    auto configuration = DisplayConfiguration::from(backend.displays[1]);
    configuration.mode = backend.displays[1].modes[2];  // "native", 3840 × 2160 upright
    configuration.rotation = 90;
    backend.apply({configuration});
    // The upright mode requested together with a 90° turn is stored transposed, so native keeps
    // its id but is 2160 wide.
    EXPECT_EQ(backend.displays[1].currentMode->id, "native");
    EXPECT_EQ(backend.displays[1].currentMode->width, 2160);
}

// A preset keeps each display's mode as it showed in the preset's rotation: it
// applies whatever the displays' rotation is now, and puts that rotation back.
TEST(DemoBackend, APresetAppliesWhateverTheRotationNow) {
    // Every pairing of saved and current rotation runs on a fresh backend and engine, each with
    // its own recovery file in a temporary folder.
    for (const int64_t saved : {90, 0, 270}) {
        for (const int64_t now : {0, 90, 180, 270}) {
            SCOPED_TRACE("saved at " + std::to_string(saved) + "°, applied at " + std::to_string(now) + "°");
            test::TempFolder folder;
            auto backend = std::make_shared<DemoBackend>();
            DisplayEngine engine(backend, RecoveryStore{folder / "recovery.json"});
            const Date at = *parseISO8601("2024-05-01T09:30:00Z");
            // Previewing and confirming makes the turn stick. The preset is then taken from the
            // turned displays, so it holds the modes in the saved orientation.
            engine.previewRotation("demo-studio", saved, at, 20);
            engine.confirm(at);
            const DisplayPreset preset = DisplayPreset::make("Desk", backend->displays, Uuid::random, at);
            const Display kept = find(backend->displays, "demo-studio");

            // After the monitor is turned to another angle, previewing the preset must bring back
            // the saved rotation and exactly the modes the monitor had then.
            engine.previewRotation("demo-studio", now, at, 20);
            engine.confirm(at);
            engine.preview(preset.configurations, at, 20, false);
            const Display& studio = find(backend->displays, "demo-studio");
            EXPECT_EQ(studio.rotation, static_cast<double>(saved));
            EXPECT_EQ(studio.currentMode, kept.currentMode);
            EXPECT_EQ(studio.modes, kept.modes);
        }
    }
}

TEST(DemoBackend, SoftwareBrightnessFollowsTheDimmingMethod) {
    DemoBackend backend;
    // Under the overlay method a brightness below 15% is refused and the old 1.0 stays. After
    // switching to colorTable, 0.1 is accepted.
    EXPECT_EQ(test::thrownDisplayError([&] { backend.setSoftwareBrightness(0.1, "demo-studio"); }),
              DisplayError::invalid("Software brightness must be between 15% and 100%."));
    EXPECT_EQ(backend.displays[1].softwareBrightness, 1.0);
    backend.setDimmingMethod(DimmingMethod::colorTable);
    backend.setSoftwareBrightness(0.1, "demo-studio");
    EXPECT_EQ(backend.displays[1].softwareBrightness, 0.1);
    EXPECT_EQ(test::thrownDisplayError([&] { backend.setSoftwareBrightness(0.5, "nowhere"); }), kDisconnected);

    // Resetting returns the monitor's 0.1 to full brightness, so the displays equal the initial
    // ones again.
    backend.resetSoftwareBrightness();
    EXPECT_EQ(backend.displays, DemoBackend::initialDisplays());
}

}  // namespace
}  // namespace lumenta
