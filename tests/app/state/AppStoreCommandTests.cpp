/*
 * Checks AppStore's user commands against a StoreHarness with a scripted backend. The tests cover
 * the message each command logs under the display's shown name, which commands open the 20-second
 * confirmation countdown, and that no-ops send nothing. They also cover how failures, mirroring,
 * placement, 32-bit range limits, reconnect-all counts and disconnect block reasons come out. Each
 * test starts the store with harness.start(), issues commands, then reads harness.messages()
 * (newest first, so front() is the last command's line), the backend's applied configurations and
 * log, and the store's error, notice and pending state.
 */
#include "DisplayCore/Model/DisplayError.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/support/Builders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

namespace lumenta {
namespace {

using test::StoreHarness;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using test::otherMode;

// Takes the display by value, so the builder's copy is left untouched.
Display at(Display display, int32_t x, int32_t y) {
    display.origin = {.x = x, .y = y};
    return display;
}

// The origins of the last apply call, by display id.
std::map<std::string, DisplayOrigin> sentOrigins(const test::ScriptedBackend& backend) {
    // Only the last apply call counts. When nothing was applied the map is empty, so a comparison
    // against expected origins fails instead of crashing.
    std::map<std::string, DisplayOrigin> origins;
    const auto applied = backend.applied();
    if (applied.empty()) return origins;
    for (const auto& configuration : applied.back()) origins[configuration.displayID] = configuration.origin;
    return origins;
}

TEST(AppStoreCommands, EveryMessageNamesTheDisplayByItsShownName) {
    StoreHarness harness;
    AppStore& store = harness.start();
    Preferences named;
    // The shown name replaces the default "Display ext" in every message checked below.
    named.displayNames["ext"] = "Desk Monitor";
    store.setPreferences(named);
    // Looked up again on every call, so each command sees the display as the previous command left
    // it; reconnect needs the disabled state that disconnect produced.
    const auto ext = [&] { return test::find(store.displays(), "ext"); };
    const DisplayMode mode = otherMode(ext());
    const struct {
        std::function<void()> run;
        std::string message;
        // keep is whether the command opens a confirmation countdown.
        bool keep;
    } cases[] = {
        {[&] { store.changeMode(mode, ext()); }, "Previewing " + mode.title() + " on Desk Monitor.", true},
        {[&] { store.rotate(ext(), 90); }, "Previewing 90° rotation on Desk Monitor.", true},
        {[&] { store.disconnect(ext()); }, "Turning off Desk Monitor.", true},
        {[&] { store.reconnect(ext()); }, "Turning on Desk Monitor.", true},
        {[&] { store.setHDR(true, ext()); }, "HDR on for Desk Monitor.", false},
        {[&] { store.place(ext(), {.x = -2560, .y = 0}); }, "Moved Desk Monitor.", false},
        {[&] { store.makeMain(ext()); }, "Moved the menu bar to Desk Monitor.", false},
    };
    // The cases run in order on one store, and confirming after each kept case means every case
    // starts with nothing pending.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        c.run();
        // gtest evaluates the streamed text only on failure, so the dereference runs only when an
        // error exists.
        EXPECT_EQ(store.errorMessage(), std::nullopt) << *store.errorMessage();
        ASSERT_FALSE(harness.messages().empty());
        EXPECT_EQ(harness.messages().front(), c.message);
        EXPECT_EQ(store.hasPendingChange(), c.keep);
        if (c.keep) {
            // Every kept command starts its countdown at 20 seconds.
            EXPECT_EQ(store.pendingSeconds(), 20);
            store.confirm();
        }
    }
}

TEST(AppStoreCommands, NoOpsSendNothing) {
    StoreHarness harness;
    AppStore& store = harness.start();
    Display ext = test::find(store.displays(), "ext");
    // Clearing the log means only the commands below are counted.
    harness.backend->clearLog();
    // Asking for the mode already in use counts as a no-op.
    store.changeMode(*ext.currentMode, ext);
    // A rotation of 89.8 counts as already at 90, while 89.4 further down does not, so that second
    // rotate is sent and logged.
    ext.rotation = 89.8;
    store.rotate(ext, 90);
    // Mirroring a display the store does not know sends nothing.
    store.mirror(test::display("unknown"), ext);
    EXPECT_THAT(harness.backend->log(), IsEmpty());
    EXPECT_THAT(harness.messages(), IsEmpty());
    EXPECT_EQ(store.pendingSeconds(), std::nullopt);

    ext.rotation = 89.4;
    store.rotate(ext, 90);
    // With no name set, the default shown name is "Display ext".
    EXPECT_EQ(harness.messages().front(), "Previewing 90° rotation on Display ext.");
}

TEST(AppStoreCommands, AFailedCommandReportsTheEngineSentence) {
    StoreHarness harness;
    AppStore& store = harness.start();
    const Display ext = test::find(store.displays(), "ext");
    // The backend rejects this mode id, so the engine's error sentence becomes both the error and
    // the message.
    harness.backend->refuseMode(otherMode(ext).id);
    store.changeMode(otherMode(ext), ext);
    ASSERT_TRUE(store.errorMessage());
    EXPECT_EQ(harness.messages().front(), *store.errorMessage());
    // A failed change opens no countdown.
    EXPECT_FALSE(store.hasPendingChange());
    EXPECT_EQ(store.pendingSeconds(), std::nullopt);
}

TEST(AppStoreCommands, MirroringCopiesTheSourceAndStoppingPlacesBesideTheOthers) {
    Display source = StoreHarness::external("source");
    source.softwareBrightness = 0.4;
    // The source sits at x 4072, y 100 and is dimmed to 0.4.
    StoreHarness harness({StoreHarness::builtInDisplay(), at(StoreHarness::external("ext"), 1512, 0),
                          at(source, 4072, 100)});
    AppStore& store = harness.start();
    store.mirror(test::find(store.displays(), "ext"), test::find(store.displays(), "source"));
    EXPECT_EQ(harness.messages().front(), "Previewing mirroring change.");
    const auto sent = harness.backend->applied().back();
    ASSERT_EQ(sent.size(), 3u) << "every display is part of the change";
    // The mirroring display takes the source's origin but is sent at brightness 1.0, not the
    // source's 0.4.
    EXPECT_EQ(sent[1].mirrorSourceID, "source");
    EXPECT_EQ(sent[1].origin, (DisplayOrigin{.x = 4072, .y = 100}));
    EXPECT_EQ(sent[1].softwareBrightness, 1.0);
    store.confirm();

    // Stopping: right of the right-most other enabled, unmirrored display, top-aligned.
    store.mirror(test::find(store.displays(), "ext"), std::nullopt);
    const auto stopped = harness.backend->applied().back();
    EXPECT_EQ(stopped[1].mirrorSourceID, std::nullopt);
    // 4072 is the source's x and 2560 its width, so ext lands on its right edge, sharing its y of
    // 100.
    EXPECT_EQ(stopped[1].origin, (DisplayOrigin{.x = 4072 + 2560, .y = 100}));
}

TEST(AppStoreCommands, MovesKeepTheMainDisplayAtTheOrigin) {
    const std::vector<Display> displays{StoreHarness::builtInDisplay(), at(StoreHarness::external("ext"), 1512, 0),
                                        at(StoreHarness::external("left"), -2560, 200)};
    {
        StoreHarness harness(displays);
        AppStore& store = harness.start();
        // Moving the main display shifts everyone by its offset and puts it back at 0,0. ext goes
        // from 1512,0 to 1412,-50 and left from -2560,200 to -2660,150.
        store.place(test::find(store.displays(), "built-in"), {.x = 100, .y = 50});
        EXPECT_EQ(sentOrigins(*harness.backend),
                  (std::map<std::string, DisplayOrigin>{{"built-in", {0, 0}}, {"ext", {1412, -50}}, {"left", {-2660, 150}}}));
    }
    {
        StoreHarness harness(displays);
        AppStore& store = harness.start();
        // Moving a display that is not main changes only its own origin.
        store.place(test::find(store.displays(), "ext"), {.x = 1512, .y = -300});
        EXPECT_EQ(sentOrigins(*harness.backend),
                  (std::map<std::string, DisplayOrigin>{{"built-in", {0, 0}}, {"ext", {1512, -300}}, {"left", {-2560, 200}}}));
    }
    {
        StoreHarness harness(displays);
        AppStore& store = harness.start();
        // Making the main display main again leaves every origin as it was.
        store.makeMain(test::find(store.displays(), "built-in"));
        EXPECT_EQ(sentOrigins(*harness.backend),
                  (std::map<std::string, DisplayOrigin>{{"built-in", {0, 0}}, {"ext", {1512, 0}}, {"left", {-2560, 200}}}));
        // left's offset of -2560,200 is subtracted from all: built-in goes to 2560,-200, ext to
        // 1512+2560 = 4072,-200.
        store.makeMain(test::find(store.displays(), "left"));
        EXPECT_EQ(sentOrigins(*harness.backend),
                  (std::map<std::string, DisplayOrigin>{{"built-in", {2560, -200}}, {"ext", {4072, -200}}, {"left", {0, 0}}}));
    }
}

TEST(AppStoreCommands, PositionsOutsideTheThirtyTwoBitRangeAreRefusedBeforeAnythingIsSent) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    const struct {
        const char* name;
        std::vector<Display> displays;
        std::function<void(AppStore&)> run;
    } cases[] = {
        {"moving the main display far right pushes another past the minimum",
         {StoreHarness::builtInDisplay(), at(StoreHarness::external("left"), -2560, 0)},
         [](AppStore& store) { store.place(test::find(store.displays(), "built-in"), {.x = kMax, .y = 0}); }},
        {"moving the main display far up pushes another past the maximum",
         {StoreHarness::builtInDisplay(), at(StoreHarness::external("below"), 0, 982)},
         [](AppStore& store) { store.place(test::find(store.displays(), "built-in"), {.x = 0, .y = kMin}); }},
        {"the menu bar onto a display at the far left",
         {StoreHarness::builtInDisplay(), at(StoreHarness::external("far"), kMin, 0),
          at(StoreHarness::external("right"), kMax - 2560, 0)},
         [](AppStore& store) { store.makeMain(test::find(store.displays(), "far")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHarness harness(c.displays);
        AppStore& store = harness.start();
        harness.backend->clearLog();
        c.run(store);
        // The empty log shows the range check runs before anything reaches the backend.
        EXPECT_THAT(harness.backend->log(), IsEmpty());
        EXPECT_EQ(store.errorMessage(), "Display positions are out of range.");
        EXPECT_EQ(harness.messages().front(), "Display positions are out of range.");
    }
}

TEST(AppStoreCommands, ReconnectAllCountsWhatCameBack) {
    Display a = StoreHarness::external("a");
    a.isEnabled = false;
    Display b = StoreHarness::external("b");
    b.isEnabled = false;
    {
        StoreHarness harness({StoreHarness::builtInDisplay(), a, b});
        // The backend leaves "b" off when asked to turn it on.
        harness.backend->ignoreEnabled = {"b"};
        AppStore& store = harness.start();
        // Start-up already tried once, "at launch".
        EXPECT_EQ(harness.messages().front(), "Turned on 1 of 2 displays that were off at launch.");
        store.reconnectAll(std::nullopt);
        // Only b is still off, and it is still ignored, so 0 of 1.
        EXPECT_EQ(store.notice(), "Turned on 0 of 1 display that were off.");
        harness.backend->ignoreEnabled.clear();
        store.reconnectAll(std::nullopt);
        // With the ignore cleared, b comes back: 1 of 1.
        EXPECT_EQ(store.notice(), "Turned on 1 of 1 display that were off.");
        store.reconnectAll(std::nullopt);
        EXPECT_EQ(store.notice(), "No displays were off.");
        EXPECT_EQ(harness.messages().front(), "No displays were off.");
    }
    {
        StoreHarness harness({StoreHarness::builtInDisplay(), a});
        // The launch attempt fails, so the store's prefix is joined with the backend's sentence
        // and no notice is set.
        harness.backend->failReconnectAll(DisplayError::backend("The system refused."));
        AppStore& store = harness.start();
        EXPECT_EQ(store.errorMessage(), "Could not turn displays on. The system refused.");
        EXPECT_EQ(harness.messages().front(), "Could not turn displays on. The system refused.");
        EXPECT_EQ(store.notice(), std::nullopt);
    }
}

TEST(AppStoreCommands, HDROnADisplayWithoutItLogsOffAndExplains) {
    StoreHarness harness;
    AppStore& store = harness.start();
    Preferences named;
    named.displayNames["built-in"] = "Laptop";
    store.setPreferences(named);
    store.setHDR(true, test::find(store.displays(), "built-in"));
    // HDR asked for on a display without it is logged as off, and the reason goes to the notice.
    EXPECT_EQ(harness.messages().front(), "HDR off for Laptop.");
    EXPECT_EQ(store.notice(), "Laptop does not support HDR.");
    store.setHDR(false, test::find(store.displays(), "ext"));
    EXPECT_EQ(harness.messages().front(), "HDR off for Display ext.");
}

TEST(AppStoreCommands, DisconnectBlockReasons) {
    // Here the built-in is not main and ext is main at the origin.
    Display sideBuiltIn = StoreHarness::builtInDisplay();
    sideBuiltIn.isMain = false;
    sideBuiltIn.origin = {.x = -1512, .y = 0};
    Display mainExt = at(StoreHarness::external("ext"), 0, 0);
    mainExt.isMain = true;
    Display off = StoreHarness::external("off");
    off.isEnabled = false;
    {
        StoreHarness harness({sideBuiltIn, mainExt, off});
        AppStore& store = harness.start();
        // The built-in is refused even though it is not main.
        EXPECT_EQ(store.disconnectBlockReason(test::find(store.displays(), "built-in")),
                  "The built-in display can’t be turned off from Lumenta.");
        // A display that is already off has no block reason.
        EXPECT_EQ(store.disconnectBlockReason(test::find(store.displays(), "off")), std::nullopt);
    }
    {
        StoreHarness harness;
        AppStore& store = harness.start();
        const auto reason = store.disconnectBlockReason(test::find(store.displays(), "built-in"));
        ASSERT_TRUE(reason);
        // When the built-in is main, the main-display reason is given, under its default shown
        // name.
        EXPECT_EQ(*reason, "Built-in Panel is the main display and cannot be disconnected. Make another display main first.");
        EXPECT_EQ(store.disconnectBlockReason(test::find(store.displays(), "ext")), std::nullopt);
    }
}

}  // namespace
}  // namespace lumenta
