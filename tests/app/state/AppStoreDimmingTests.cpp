/*
 * Tests software dimming and the settings stored with it. Demo mode keeps its own prefixed keys,
 * and the dimming method and screenshot flag are loaded from defaults at start, with the method
 * always pushed into the backend. Brightness commands respect a floor per method, 0.15 for overlay
 * and 0.05 for color table, and wake resets levels then restores them two seconds later. More
 * Space keeps confirmed scaled modes as JSON under "moreSpace" and reapplies them once per
 * connection. Tests compare the backend's string log, filtered by brightnessCalls where only
 * brightness matters, against expected calls.
 */
#include "DisplayCore/Json/JsonWriter.h"
#include "DisplayCore/Model/DisplayError.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/support/Builders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace lumenta {
namespace {

using test::StoreHarness;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Takes the display by value and returns a copy at the given software level.
Display dimmed(Display display, double level) {
    display.softwareBrightness = level;
    return display;
}

// The levels the backend was asked for, as "id level".
std::vector<std::string> brightnessCalls(const test::ScriptedBackend& backend) {
    std::vector<std::string> calls;
    for (const std::string& call : backend.log()) {
        // Keeps "brightness <id> <level>" entries and the reset, dropping everything else, such as
        // discover.
        if (call.starts_with("brightness") || call == "reset brightness") calls.push_back(call);
    }
    return calls;
}

// ---- user defaults ----

TEST(AppStoreDimming, DemoModeReadsAndWritesOnlyPrefixedKeys) {
    StoreHarness harness;
    harness.simulated = true;
    // The unprefixed keys hold the values a demo run must ignore, so the defaults, overlay and
    // exclude true, apply.
    harness.defaults->setValue("dimmingMethod", "colorTable");
    harness.defaults->setValue("excludeDimmingFromScreenshots", false);
    AppStore& store = harness.start();
    EXPECT_EQ(store.dimmingMethod(), DimmingMethod::overlay);
    EXPECT_TRUE(store.excludeDimmingFromScreenshots());

    store.setDimmingMethod(DimmingMethod::colorTable);
    store.setExcludeDimmingFromScreenshots(false);
    store.confirm();  // nothing pending: keeps the More Space modes
    // Demo writes go only to the three prefixed keys, while the two unprefixed ones keep what was
    // set above.
    EXPECT_THAT(harness.defaults->keys(),
                ElementsAre("demo.dimmingMethod", "demo.excludeDimmingFromScreenshots", "demo.moreSpace",
                            "dimmingMethod", "excludeDimmingFromScreenshots"));
    EXPECT_EQ(harness.defaults->value("demo.dimmingMethod").toString(), "colorTable");
    EXPECT_EQ(harness.defaults->value("dimmingMethod").toString(), "colorTable") << "untouched";
}

TEST(AppStoreDimming, StoredPreferencesAreLoadedAndPushedIntoTheBackend) {
    const struct {
        QVariant method;
        std::optional<bool> exclude;
        DimmingMethod expectedMethod;
        bool expectedExclude;
    } cases[] = {
        {QVariant(), std::nullopt, DimmingMethod::overlay, true},
        {QVariant("colorTable"), false, DimmingMethod::colorTable, false},
        {QVariant("overlay"), true, DimmingMethod::overlay, true},
        {QVariant("bogus"), std::nullopt, DimmingMethod::overlay, true},
        {QVariant("ColorTable"), std::nullopt, DimmingMethod::overlay, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method.toString().toStdString());
        StoreHarness harness;
        // The backend starts on colorTable, so an overlay result shows the store pushed its own
        // choice.
        harness.backend->method = DimmingMethod::colorTable;
        if (c.method.isValid()) harness.defaults->setValue("dimmingMethod", c.method);
        if (c.exclude) harness.defaults->setValue("excludeDimmingFromScreenshots", *c.exclude);
        AppStore& store = harness.start();
        EXPECT_EQ(store.dimmingMethod(), c.expectedMethod);
        EXPECT_EQ(harness.backend->method, c.expectedMethod) << "always pushed into the backend";
        EXPECT_EQ(store.excludeDimmingFromScreenshots(), c.expectedExclude);
        // The floor follows the method in effect after loading.
        EXPECT_EQ(store.brightnessFloor(), c.expectedMethod == DimmingMethod::colorTable ? 0.05 : 0.15);
    }
}

// ---- brightness ----

TEST(AppStoreDimming, BrightnessLogsTheTruncatedPercent) {
    StoreHarness harness;
    AppStore& store = harness.start();
    // 0.29 times 100 is 28.999999999999996 in double arithmetic, and truncating gives 28.
    store.brightness(0.29, {"ext"});
    EXPECT_EQ(harness.messages().front(), "Software brightness set to 28%.");
    // The stored level is the exact value asked for; only the percent in the message is truncated.
    EXPECT_DOUBLE_EQ(test::find(store.displays(), "ext").softwareBrightness, 0.29);

    // NaN, the infinities, 1e300 and 0.01, which is below the 0.15 overlay floor, are each refused
    // by the engine and leave 0.29 in place.
    for (const double refused : {std::nan(""), double(INFINITY), -double(INFINITY), 1e300, 0.01}) {
        SCOPED_TRACE(refused);
        // Cleared before each attempt, so every refusal must set the error anew.
        store.setErrorMessage(std::nullopt);
        store.brightness(refused, {"ext"});
        EXPECT_TRUE(store.errorMessage()) << "the engine refuses it";
        EXPECT_DOUBLE_EQ(test::find(store.displays(), "ext").softwareBrightness, 0.29);
    }
}

TEST(AppStoreDimming, SteppingStaysBetweenTheFloorAndOne) {
    const struct {
        const char* name;
        double level;
        double step;
        std::optional<SidebarItem> selection;
        std::vector<std::string> expected;
    } cases[] = {
        {"up from 0.98", 0.98, 0.05, SidebarItem::display("ext"), {"brightness ext 1"}},
        {"down from 0.17", 0.17, -0.05, SidebarItem::display("ext"), {"brightness ext 0.15"}},
        {"a page selected steps the main display", 0.5, -0.05, SidebarItem::page(AppPage::tools),
         {"brightness built-in 0.95"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHarness harness({StoreHarness::builtInDisplay(), dimmed(StoreHarness::external("ext"), c.level)});
        AppStore& store = harness.start();
        store.setSelection(c.selection);
        harness.backend->clearLog();
        store.adjustBrightness(c.step);
        EXPECT_EQ(brightnessCalls(*harness.backend), c.expected);
    }
    Display notMain = StoreHarness::external("ext");
    // A single external display and nothing selected: neither step finds a display to change.
    StoreHarness harness({notMain});
    AppStore& store = harness.start();
    store.setSelection(std::nullopt);
    harness.backend->clearLog();
    store.adjustBrightness(0.05);
    store.adjustBrightness(-0.05);
    EXPECT_THAT(harness.backend->log(), IsEmpty());
}

TEST(AppStoreDimming, ResetCountsTheDimmedDisplays) {
    // b at 0.996 counts as undimmed, so only a is reset.
    StoreHarness harness({StoreHarness::builtInDisplay(), dimmed(StoreHarness::external("a"), 0.5),
                          dimmed(StoreHarness::external("b"), 0.996)});
    AppStore& store = harness.start();
    EXPECT_TRUE(store.anyDimmed());
    store.resetDimming();
    EXPECT_EQ(store.notice(), "Restored full brightness on 1 display.");
    EXPECT_FALSE(store.anyDimmed());
    store.resetDimming();
    EXPECT_EQ(store.notice(), "No displays were dimmed.");
    // Newest first: the second reset's line comes before the first.
    EXPECT_THAT(harness.messages(), ElementsAre("No displays were dimmed.", "Restored full brightness on 1 display."));
}

TEST(AppStoreDimming, SwitchingToOverlayLiftsLevelsBelowItsFloor) {
    StoreHarness harness({StoreHarness::builtInDisplay(), dimmed(StoreHarness::external("ext"), 0.08)});
    harness.defaults->setValue("dimmingMethod", "colorTable");
    AppStore& store = harness.start();
    harness.backend->clearLog();
    // The method stored at start is already colorTable, so setting it again sends nothing.
    store.setDimmingMethod(DimmingMethod::colorTable);
    EXPECT_THAT(harness.backend->log(), IsEmpty()) << "the method in use: nothing to do";

    store.setDimmingMethod(DimmingMethod::overlay);
    // ext at 0.08 is below the overlay floor of 0.15, so it is raised before displays are
    // discovered again.
    EXPECT_THAT(harness.backend->log(), ElementsAre("brightness ext 0.15", "discover"));
    EXPECT_EQ(harness.backend->method, DimmingMethod::overlay);
    EXPECT_EQ(harness.defaults->value("dimmingMethod").toString(), "overlay");
    EXPECT_EQ(harness.messages().front(), "Dimming method set to Overlay.");
    store.setDimmingMethod(DimmingMethod::colorTable);
    EXPECT_EQ(harness.messages().front(), "Dimming method set to Color table.");
}

// ---- sleep and wake ----

TEST(AppStoreSleep, WakeResetsThenRestoresTheDimmedDisplaysTwoSecondsLater) {
    StoreHarness harness({dimmed(StoreHarness::builtInDisplay(), 0.2), StoreHarness::external("ext")});
    AppStore& store = harness.start();
    harness.events->notifyWillSleep();
    harness.queue.runUntilIdle();
    // Only dimmed displays are captured; ext at full is left out.
    EXPECT_EQ(store.sleepLevels(), (std::map<std::string, double>{{"built-in", 0.2}}));

    harness.backend->clearLog();
    harness.events->notifyDidWake();
    harness.queue.runUntilIdle();
    // On wake the levels are first reset.
    EXPECT_THAT(brightnessCalls(*harness.backend), ElementsAre("reset brightness"));
    EXPECT_FALSE(store.anyDimmed());
    harness.advance(1.9);
    EXPECT_THAT(brightnessCalls(*harness.backend), ElementsAre("reset brightness"));
    harness.advance(0.1);
    // The restore runs at exactly two seconds, not at 1.9.
    EXPECT_THAT(brightnessCalls(*harness.backend), ElementsAre("reset brightness", "brightness built-in 0.3"));
    EXPECT_EQ(harness.messages().front(), "Woke from sleep. Restored software dimming on 1 display.");
    EXPECT_EQ(store.errorMessage(), std::nullopt);
}

TEST(AppStoreSleep, RestoredLevelsAndFailures) {
    Display a = dimmed(StoreHarness::external("a"), 0.5);
    Display b = dimmed(StoreHarness::external("b"), 0.1);
    Display c = dimmed(StoreHarness::external("c"), 0.6);
    // c cannot dim in software, so it is not among the restored displays.
    c.capabilities.softwareDimming = false;
    StoreHarness harness({StoreHarness::builtInDisplay(), a, b, c});
    AppStore& store = harness.start();
    // Only b's restore fails.
    harness.backend->failBrightness("b", DisplayError::backend("No overlay."));
    harness.events->notifyWillSleep();
    harness.events->notifyDidWake();
    // With no runUntilIdle between them, this advance delivers both notices and then the
    // two-second restore.
    harness.advance(2);
    EXPECT_THAT(brightnessCalls(*harness.backend), ::testing::Contains("brightness a 0.5"));
    EXPECT_THAT(harness.messages(), ElementsAre("Woke from sleep. Restored software dimming on 1 display.",
                                                "Could not restore dimming on Display b: No overlay."));
    EXPECT_EQ(store.errorMessage(), std::nullopt);
}

TEST(AppStoreSleep, ASecondWakeCancelsTheFirstRestoreAndNothingDimmedOnlyLogs) {
    StoreHarness harness({dimmed(StoreHarness::builtInDisplay(), 0.2)});
    AppStore& store = harness.start();
    harness.events->notifyWillSleep();
    harness.events->notifyDidWake();
    harness.advance(1);
    // The second wake cancels the first wake's pending restore. The sleep levels were used by the
    // first wake, and the reset left nothing dimmed, so the second restore only logs.
    harness.events->notifyDidWake();
    harness.advance(5);
    EXPECT_THAT(harness.messages(), ElementsAre("Woke from sleep.")) << "the first restore never ran";
    EXPECT_FALSE(store.anyDimmed());
}

TEST(AppStoreSleep, AWakeWithoutASleepNoticeCapturesTheCurrentLevels) {
    StoreHarness harness({dimmed(StoreHarness::builtInDisplay(), 0.5)});
    harness.start();
    // With no sleep notice, the wake captures the current 0.5 itself before resetting.
    harness.events->notifyDidWake();
    harness.advance(2);
    EXPECT_THAT(harness.messages(), ElementsAre("Woke from sleep. Restored software dimming on 1 display."));
}

// ---- More Space ----

DisplayMode scaled(int64_t width, int64_t height) {
    // The id spells out the size, so refuseMode and kept entries can name the mode.
    DisplayMode mode = test::hiDPIMode(width, height);
    mode.id = "scaled:" + std::to_string(width) + "x" + std::to_string(height);
    return mode;
}

Display scalable(const std::string& id) {
    Display display = StoreHarness::external(id);
    // Appended after the display's own modes, so modes[0] stays a mode that is not scaled.
    display.modes.push_back(scaled(1800, 1169));
    return display;
}

void keep(StoreHarness& harness, const std::string& id, const DisplayMode& mode) {
    // A JSON object from display id to encoded mode, stored as bytes under the unprefixed key the
    // store reads at start.
    const std::string bytes = writeJson(Json{{id, encodeJson(mode)}});
    harness.defaults->setValue("moreSpace", QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

TEST(AppStoreMoreSpace, AKeptModeIsRestoredOncePerConnectionWithoutACountdown) {
    StoreHarness harness({StoreHarness::builtInDisplay(), scalable("ext")});
    keep(harness, "ext", scaled(1800, 1169));
    AppStore& store = harness.start();
    // The mode is restored at start without opening a countdown.
    EXPECT_EQ(harness.messages().front(), "More Space 1800 × 1169 restored on Display ext.");
    EXPECT_EQ(test::find(store.displays(), "ext").currentMode->id, "scaled:1800x1169");
    EXPECT_FALSE(store.hasPendingChange());
    EXPECT_EQ(store.pendingSeconds(), std::nullopt);

    // Something else ends the scaling: later screen changes leave it alone.
    harness.backend->displays[1].currentMode = harness.backend->displays[1].modes[0];
    harness.events->notifyScreenParametersChanged();
    harness.queue.runUntilIdle();
    EXPECT_EQ(harness.messages().size(), 1u);

    // Unplugged and back: restored again.
    const Display ext = harness.backend->displays[1];
    harness.backend->displays.pop_back();
    harness.events->notifyScreenParametersChanged();
    harness.queue.runUntilIdle();
    // The removal and return each get their own notice, so the return counts as a new connection
    // and the mode is restored again.
    harness.backend->displays.push_back(ext);
    harness.events->notifyScreenParametersChanged();
    harness.queue.runUntilIdle();
    EXPECT_EQ(harness.messages().size(), 2u);
    EXPECT_EQ(harness.messages().front(), "More Space 1800 × 1169 restored on Display ext.");
}

TEST(AppStoreMoreSpace, AFailingRestoreIsReportedOnceAndNotRetried) {
    StoreHarness harness({StoreHarness::builtInDisplay(), scalable("ext")});
    keep(harness, "ext", scaled(1800, 1169));
    // The scaled mode is refused, so the restore at start fails.
    harness.backend->refuseMode("scaled:1800x1169");
    AppStore& store = harness.start();
    ASSERT_TRUE(store.errorMessage());
    harness.events->notifyScreenParametersChanged();
    harness.queue.runUntilIdle();
    harness.events->notifyScreenParametersChanged();
    harness.queue.runUntilIdle();
    // Two later screen changes bring no retry and no further message.
    EXPECT_EQ(harness.messages().size(), 1u);
    EXPECT_FALSE(store.hasPendingChange());
}

TEST(AppStoreMoreSpace, ConfirmKeepsScaledModesAndForgetsOthersOfConnectedDisplays) {
    Display off = scalable("off");
    off.isEnabled = false;
    StoreHarness harness({StoreHarness::builtInDisplay(), scalable("ext"), off});
    // off stays off through the launch reconnect, so its entry is never replaced.
    harness.backend->ignoreEnabled = {"off"};
    keep(harness, "off", scaled(1800, 1169));
    AppStore& store = harness.start();

    store.changeMode(scaled(1800, 1169), test::find(store.displays(), "ext"));
    store.confirm();
    auto kept = store.keptMoreSpace();
    // ext's confirmed scaled mode joins off's earlier entry: 2.
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept.at("ext").id, "scaled:1800x1169");

    const Display ext = test::find(store.displays(), "ext");
    // Going back to a mode that is not scaled and confirming drops ext's entry, while off, not
    // connected, keeps its own.
    store.changeMode(ext.modes[0], ext);
    store.confirm();
    kept = store.keptMoreSpace();
    EXPECT_EQ(kept.size(), 1u) << "a display that is off keeps its entry";
    EXPECT_TRUE(kept.contains("off"));

    // Bytes that are not JSON read as no kept modes at all.
    harness.defaults->setValue("moreSpace", QByteArray("not json"));
    EXPECT_TRUE(store.keptMoreSpace().empty());
}

}  // namespace
}  // namespace lumenta
