/*
 * Tests AppStore running over MacDisplayBackend on a simulated Mac desk. StoreOnDesk wires the
 * backend, a MainQueueScheduler and a ScreenChangeWatcher into a StoreHarness. Backend waits move
 * the desk's clock, and window-server callbacks reach the store only when the harness queue is
 * run. Each test starts the store and drives it with calls such as changeMode, confirm, revert,
 * place, mirror or virtual workspace toggles. It then runs the queue, or settle(), so the queued
 * screen-change notices are applied before it asserts on displays, messages and notices. Some
 * checks look from outside: reportOf runs the panelscope binary against the same fixture and state
 * files, and one test changes the machine through a second SimulatedMac and another process.
 */
#include "DisplayCore/Json/JsonWriter.h"

#include <nlohmann/json.hpp>
#include "DisplayCore/Scaling/ExtendedScaling.h"
#include "DisplayMac/Backend/MacDisplayBackend.h"
#include "LumentaApp/State/MainQueueScheduler.h"
#include "LumentaApp/State/ScreenChangeWatcher.h"
#include "Platform/Simulated/SimulatedScreenList.h"
#include "tests/app/support/SimulatedDesk.h"
#include "tests/app/support/StoreHarness.h"
#include "DisplayCore/Geometry/Arrangement.h"
#include "DisplayCore/Json/JsonReader.h"
#include "tests/support/Builders.h"
#include "tests/support/ChildProcess.h"
#include "DisplayCore/Persistence/DisconnectedDisplayStore.h"

#include <chrono>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumenta {
namespace {

using test::StoreHarness;
using ::testing::IsEmpty;

// Display ids the tests look up with find; every test relies on the desk.json machine containing
// displays with these ids.
constexpr const char* kDell = "9C5E0B11-4F0A-4B5A-8D47-2B3C1E6A7F10";
constexpr const char* kHP = "E3A1C6D2-7B84-4C09-9F2E-5D6B8A0C1E47";

// The store over the macOS backend on the desk: waits move the Mac's clock, screen
// changes come from the window server through the queue.
class StoreOnDesk {
public:
    // Members are built in declaration order, so desk and harness exist before setUp runs; its
    // lambdas capture this and use both. The patch is handed to SimulatedDesk unchanged, and the
    // Live overload passes an empty patch together with the live flag.
    explicit StoreOnDesk(const Json& patch = Json::object()) : desk("desk.json", patch) { setUp(); }
    explicit StoreOnDesk(test::SimulatedDesk::Live live) : desk("desk.json", Json::object(), live) { setUp(); }

    // Returns a copy of the store's current entry, so a Display taken before a change keeps its
    // old values afterwards.
    Display find(const std::string& id) { return test::find(harness.store->displays(), id); }
    // Counts exact matches among the harness messages, so a test can prove a success line was
    // written once even when several screen-change notices arrive.
    int count(const std::string& message) {
        const auto messages = harness.messages();
        return static_cast<int>(std::count(messages.begin(), messages.end(), message));
    }

    test::SimulatedDesk desk;
    StoreHarness harness;
    std::shared_ptr<MacDisplayBackend> backend;
    // Number of times the backend's first callback ran; each call also moves the desk forward by
    // 50.
    int slices = 0;

private:
    void setUp() {
        // The scheduler posts main-thread work onto harness.queue, so the backend's main-thread
        // work runs only when a test runs or advances the queue.
        auto scheduler = std::make_shared<MainQueueScheduler>(harness.queue);
        AppKitServices appKit{.screens = std::make_shared<SimulatedScreenList>(desk.mac), .mainThread = scheduler};
        // Both callbacks stand in for waiting by moving the simulated desk forward by 50, so
        // backend waits finish without real sleeping; the first callback ignores its double
        // argument.
        backend = std::make_shared<MacDisplayBackend>(
            desk.platform, appKit,
            [this](double) {
                ++slices;
                desk.advance(50);
            },
            DisconnectedDisplayStore{.url = harness.folder / "disconnected-displays.json"},
            [this] { desk.advance(50); });
        // The watcher feeds window-server changes into harness.queue and harness.events; scheduler
        // and watcher are stored in services.keepAlive, which shares ownership of both.
        harness.backendInUse = backend;
        harness.customize = [this, scheduler](AppStoreServices& services) {
            services.makeVirtualDisplayController = [this] {
                return std::make_unique<VirtualDisplayController>(desk.platform.virtualDisplayClasses);
            };
            auto watcher = std::make_shared<ScreenChangeWatcher>(desk.platform.windowServer, harness.queue,
                                                                 *harness.events);
            services.keepAlive = {scheduler, watcher};
        };
    }
};

// Returns the first mode with exactly this width and height whose extended-scaling flag equals
// moreSpace; for example modeSized(hp, 2560, 1440, true) picks the More Space variant rather than
// the plain 2560 × 1440 mode. On no match it records a non-fatal failure listing every mode id and
// returns a default mode so the test goes on.
DisplayMode modeSized(const Display& display, int64_t width, int64_t height, bool moreSpace = false) {
    for (const DisplayMode& mode : display.modes) {
        if (mode.width == width && mode.height == height && isExtendedScaling(mode) == moreSpace) return mode;
    }
    std::string ids;
    for (const DisplayMode& mode : display.modes) ids += mode.id + " ";
    ADD_FAILURE() << "no mode " << width << "x" << height << " in " << ids;
    return {};
}

// A change starts a 20-second countdown and confirm keeps it. A second change followed by revert
// returns to the last kept mode, the chosen width, not to the width the display started with.
TEST(AppStoreOnTheSimulatedMac, PreviewKeepAndRevert) {
    StoreOnDesk desk;
    AppStore& store = desk.harness.start();
    ASSERT_EQ(store.displays().size(), 3u);
    const Display dell = desk.find(kDell);
    const DisplayMode before = *dell.currentMode;
    // Picks a mode of a different width that is not extended scaling, so the change is visible
    // through width alone.
    const auto other = std::find_if(dell.modes.begin(), dell.modes.end(), [&](const DisplayMode& mode) {
        return mode.width != before.width && !isExtendedScaling(mode);
    });
    ASSERT_NE(other, dell.modes.end());
    const DisplayMode chosen = *other;

    store.changeMode(chosen, dell);
    EXPECT_EQ(store.errorMessage(), std::nullopt);
    EXPECT_EQ(store.pendingSeconds(), 20);
    store.confirm();
    EXPECT_EQ(desk.harness.messages().front(), "Display configuration kept for this app session.");
    EXPECT_EQ(desk.find(kDell).currentMode->width, chosen.width);
    // The change reached the window server, whose callbacks ask for a refresh.
    desk.harness.backend->clearLog();
    // Runs the refresh that the window-server callbacks queued, so the next find sees the kept
    // mode.
    desk.harness.queue.runUntilIdle();

    store.changeMode(modeSized(desk.find(kDell), before.width, before.height), desk.find(kDell));
    EXPECT_EQ(desk.find(kDell).currentMode->width, before.width);
    store.revert();
    EXPECT_EQ(desk.harness.messages().front(), "Previous display configuration restored.");
    // Revert goes back to what confirm kept, so the width is chosen.width again rather than
    // before.width.
    EXPECT_EQ(desk.find(kDell).currentMode->width, chosen.width);
    EXPECT_FALSE(store.hasPendingChange());
    EXPECT_EQ(store.errorMessage(), std::nullopt);
}

// Seeds the "moreSpace" default as a stored mode for kHP, so start restores it. The restore causes
// screen-change notices; the five rounds deliver them, and a count of exactly one restored line
// shows those notices did not start a second restore. The restore also leaves no pending change to
// confirm.
TEST(AppStoreOnTheSimulatedMac, TheScreenChangesOfItsOwnMoreSpaceRestoreDoNotRestoreAgain) {
    StoreOnDesk desk;
    {
        // What an earlier run kept.
        const auto probe = desk.backend->discover();
        const Display hp = test::find(probe, kHP);
        const DisplayMode kept = modeSized(hp, 2560, 1440, true);
        const std::string bytes = writeJson(Json{{kHP, encodeJson(kept)}});
        // The bytes are copied with an explicit length into a QByteArray, stored under the same
        // key the store reads at start.
        desk.harness.defaults->setValue("moreSpace", QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }
    AppStore& store = desk.harness.start();
    EXPECT_EQ(store.errorMessage(), std::nullopt) << *store.errorMessage();
    EXPECT_TRUE(isExtendedScaling(*desk.find(kHP).currentMode));
    for (int round = 0; round < 5; ++round) {
        desk.desk.advance(500);
        desk.harness.advance(1);
    }
    EXPECT_EQ(desk.count("More Space 2560 × 1440 restored on HP 24mh."), 1);
    EXPECT_EQ(store.moreSpaceRestored(), std::set<std::string>{kHP});
    EXPECT_FALSE(store.hasPendingChange());
}

// Mirrors kHP onto a virtual display and then shuts down while the change is still pending.
// Shutdown must undo the mirror while the virtual display still exists and only then remove it. A
// missing recovery file and a rediscovered kHP with no mirror source show the restore finished,
// and the workspace ends with nothing connected.
TEST(AppStoreOnTheSimulatedMac, QuitRestoresAChangeOntoAVirtualDisplayBeforeRemovingIt) {
    // A virtual display leaves the moment it is released.
    StoreOnDesk desk(Json{{"settle", {{"virtualDisplayOffline", 0}}}});
    AppStore& store = desk.harness.start();
    VirtualDisplayDefinition definition{.id = Uuid::random(), .name = "Sidecar", .serialNumber = 42, .hiDPI = false,
                                        .pixelsPerInch = 110, .modes = {{.width = 1920, .height = 1080, .refreshRate = 60}}};
    store.virtualWorkspace().toggle(definition);
    ASSERT_EQ(store.virtualWorkspace().error(), std::nullopt);
    // Lets the new virtual display appear, runs its notices, then refreshes so the store's list
    // includes it.
    desk.desk.advance(500);
    desk.harness.queue.runUntilIdle();
    store.refresh();
    const auto found = std::find_if(store.displays().begin(), store.displays().end(),
                                    [](const Display& d) { return d.name == "Sidecar"; });
    ASSERT_NE(found, store.displays().end());
    const std::optional<Display> virtualDisplay = *found;
    const Display hp = desk.find(kHP);
    store.mirror(hp, *virtualDisplay);
    ASSERT_EQ(store.errorMessage(), std::nullopt) << *store.errorMessage();
    ASSERT_TRUE(store.hasPendingChange());
    // Advances the desk so the mirror settles before refresh reads it back.
    desk.desk.advance(100);
    store.refresh();
    ASSERT_EQ(desk.find(hp.id).mirrorSourceID, virtualDisplay->id);

    store.shutdown();
    EXPECT_FALSE(std::filesystem::exists(desk.harness.recoveryPath())) << "fully restored";
    desk.desk.advance(500);
    const auto after = desk.backend->discover();
    EXPECT_EQ(test::find(after, hp.id).mirrorSourceID, std::nullopt);
    EXPECT_THAT(store.virtualWorkspace().connected(), IsEmpty());
}

// Calling the fallback callback sets no notice at once; only running the queue does. Then the
// notice and the message both name the display. An id the store does not know still produces a
// message, worded with "A display".
TEST(AppStoreOnTheSimulatedMac, AColourTableFallbackBecomesANotice) {
    StoreOnDesk desk;
    AppStore& store = desk.harness.start();
    ASSERT_TRUE(desk.backend->onDimmingFallback());
    desk.backend->onDimmingFallback()(kDell);
    EXPECT_EQ(store.notice(), std::nullopt) << "delivered through the queue";
    desk.harness.queue.runUntilIdle();
    EXPECT_EQ(store.notice(), "DELL U2723QE is using overlay dimming because another app changed its color table.");
    EXPECT_EQ(desk.harness.messages().front(), "Color-table dimming fell back to the overlay on DELL U2723QE.");
    desk.backend->onDimmingFallback()("unknown");
    desk.harness.queue.runUntilIdle();
    EXPECT_EQ(desk.harness.messages().front(), "Color-table dimming fell back to the overlay on A display.");
}

// What panelscope, another process on the same machine, reports: each display's
// rectangle on the desktop, and which is main.
struct Reported {
    // Keyed by display id. main stays empty if no reported display is main.
    std::map<std::string, DisplayRect> rects;
    std::string main;
};

// Runs panelscope with its environment pointed at this desk's fixture and state files, so it reads
// the same simulated machine the store changed. Disabled and mirrored displays are skipped because
// they have no place of their own. Each rectangle is built from the reported origin and the
// current mode's width and height, and a non-zero exit is a non-fatal failure.
Reported reportOf(const test::SimulatedDesk& desk) {
    const auto result = test::runProcess(std::string(LUMENTA_BINARY_DIR) + "/panelscope", {},
                                         {.environment = {"LUMENTA_SIM_MACHINE=" + desk.fixturePath().string(),
                                                          "LUMENTA_SIM_STATE=" + desk.statePath().string()}});
    EXPECT_EQ(result.exitStatus, 0) << result.standardError;
    Reported reported;
    const Json report = parseJson(result.standardOutput);
    for (const auto& display : report["displays"]) {
        if (!display["isEnabled"].get<bool>() || display.contains("mirrorSourceID")) continue;
        const std::string id = display["id"];
        const auto& mode = display["currentMode"];
        reported.rects[id] = DisplayRect{.x = display["origin"]["x"].get<int32_t>(),
                                         .y = display["origin"]["y"].get<int32_t>(),
                                         .width = mode["width"].get<int32_t>(),
                                         .height = mode["height"].get<int32_t>()};
        if (display["isMain"].get<bool>()) reported.main = id;
    }
    return reported;
}

void expectNoOverlap(const Reported& reported) {
    for (const auto& [a, first] : reported.rects) {
        for (const auto& [b, second] : reported.rects) {
            // Comparing only when a < b checks each unordered pair once and never a rectangle
            // against itself.
            if (a < b) {
                EXPECT_FALSE(first.intersects(second)) << a << " overlaps " << b;
            }
        }
    }
}

// Runs the screen-change notices the change left on the queue.
void settle(StoreOnDesk& desk) {
    // Three rounds, each moving the desk 500 and the harness 1, give the changes time to land and
    // the queue time to apply their notices.
    for (int round = 0; round < 3; ++round) {
        desk.desk.advance(500);
        desk.harness.advance(1);
    }
}

// Disconnect and reconnect, each confirmed, must bring kDell back to its origin (1512, −98) in
// both the store and panelscope's report. makeMain must log its line once and move main to kDell.
// After More Space on kHP, placing kDell left of the built-in display must leave no overlaps and
// kDell's right edge on the built-in's left edge.
TEST(AppStoreOnTheSimulatedMac, EveryChangeLeavesACompleteArrangementAndItsSuccessLineTrue) {
    StoreOnDesk desk;
    AppStore& store = desk.harness.start();
    const DisplayOrigin dellPlace = desk.find(kDell).origin;
    ASSERT_EQ(dellPlace, (DisplayOrigin{.x = 1512, .y = -98}));

    // Off, kept, on, kept: back where it was.
    store.disconnect(desk.find(kDell));
    store.confirm();
    settle(desk);
    ASSERT_FALSE(desk.find(kDell).isEnabled);
    store.reconnect(desk.find(kDell));
    store.confirm();
    settle(desk);
    ASSERT_EQ(store.errorMessage(), std::nullopt) << *store.errorMessage();
    EXPECT_EQ(desk.find(kDell).origin, dellPlace);
    EXPECT_EQ(reportOf(desk.desk).rects.at(kDell).x, 1512);

    // Set as Main moves the menu bar.
    store.makeMain(desk.find(kDell));
    settle(desk);
    EXPECT_EQ(desk.count("Moved the menu bar to DELL U2723QE."), 1);
    EXPECT_TRUE(desk.find(kDell).isMain);
    EXPECT_EQ(reportOf(desk.desk).main, kDell);

    // More Space on the HP, then the DELL moved onto the HP's side: nothing overlaps.
    const Display hp = desk.find(kHP);
    store.changeMode(modeSized(hp, 2560, 1440, true), hp);
    store.confirm();
    settle(desk);
    ASSERT_EQ(store.errorMessage(), std::nullopt) << *store.errorMessage();
    expectNoOverlap(reportOf(desk.desk));

    const Display builtIn = test::find(store.displays(), "37D8832A-2D66-02CA-B9F7-8F30A301B230");
    const Display dell = desk.find(kDell);
    const auto size = [](const Display& display) {
        return DisplaySize{.width = static_cast<int32_t>(display.currentMode->width),
                           .height = static_cast<int32_t>(display.currentMode->height)};
    };
    // Arrangement::origin takes kDell's current-mode size and the built-in's rectangle and returns
    // the origin that puts kDell against the built-in's left edge.
    store.place(dell, Arrangement::origin(size(dell), DisplayRect::from(builtIn.origin, size(builtIn)),
                                          ArrangementEdge::left));
    settle(desk);
    const Reported moved = reportOf(desk.desk);
    expectNoOverlap(moved);
    const DisplayRect dellRect = moved.rects.at(kDell);
    const DisplayRect builtInRect = moved.rects.at(builtIn.id);
    EXPECT_EQ(dellRect.maxX(), builtInRect.x) << "DELL is left of the built-in display";
}

// The DELL turned to portrait and kept for the session (1080 × 1920 at (1512, −98)).
// A Move by edge, as the Arrangement section makes it, lands the moved display
// where it was asked to go, touching its anchor, and the window server moves no
// other display. Where the place beside the anchor is taken on the desk as it
// ships, a first move clears it.
TEST(AppStoreOnTheSimulatedMac, MovesBesideATurnedDisplayLandWhereAsked) {
    constexpr const char* kBuiltIn = "37D8832A-2D66-02CA-B9F7-8F30A301B230";
    // Maps each display id to the window server's display number used to read its bounds from
    // mac->view(); number 2 is the kDell display, as the rotation commit below shows.
    const std::map<std::string, DisplayID> systemIDs{{kBuiltIn, 1}, {kDell, 2}, {kHP, 3}};
    struct Move {
        const char* moved;
        const char* anchor;
        ArrangementEdge edge;
    };
    struct Case {
        const char* name;
        std::optional<Move> first;
        Move move;
    };
    // Only "HP left of the DELL" needs a first move: kDell goes below the built-in so the place
    // left of it is free.
    const Case cases[] = {
        {"HP right of the DELL", std::nullopt, {kHP, kDell, ArrangementEdge::right}},
        {"HP below the DELL", std::nullopt, {kHP, kDell, ArrangementEdge::below}},
        {"HP above the DELL", std::nullopt, {kHP, kDell, ArrangementEdge::above}},
        {"HP left of the DELL", Move{kDell, kBuiltIn, ArrangementEdge::below}, {kHP, kDell, ArrangementEdge::left}},
        {"DELL left of the HP", std::nullopt, {kDell, kHP, ArrangementEdge::left}},
        {"DELL right of the built-in", std::nullopt, {kDell, kBuiltIn, ArrangementEdge::right}},
        {"DELL above the built-in", std::nullopt, {kDell, kBuiltIn, ArrangementEdge::above}},
        {"DELL below the HP", std::nullopt, {kDell, kHP, ArrangementEdge::below}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh desk per case, so moves from one case never carry into the next.
        StoreOnDesk desk;
        // Turns display 2 by 90 degrees before the store starts. A result of 0 is the expected
        // success, and the advance lets the turn settle.
        ASSERT_EQ(desk.desk.mac->commit({{2, "rotation", 90.0}}, true), 0);
        desk.desk.advance(500);
        AppStore& store = desk.harness.start();

        // The window server's rectangle of each display.
        const auto shown = [&] {
            std::map<std::string, DisplayRect> rects;
            const auto machine = desk.desk.mac->view();
            for (const auto& [id, systemID] : systemIDs) {
                const auto& bounds = machine.find(systemID)->bounds;
                rects[id] = DisplayRect{.x = static_cast<int32_t>(bounds.x), .y = static_cast<int32_t>(bounds.y),
                                        .width = static_cast<int32_t>(bounds.width),
                                        .height = static_cast<int32_t>(bounds.height)};
            }
            return rects;
        };
        ASSERT_EQ(shown().at(kDell), (DisplayRect{.x = 1512, .y = -98, .width = 1080, .height = 1920}));
        // Computes the target origin from the moved display's logical size and the anchor's
        // bounds, places it and settles. It then checks that the store and the window server both
        // show that origin, that the moved rectangle touches the anchor's, and that no other
        // rectangle changed. A failed ASSERT here returns only from this lambda.
        const auto moveBeside = [&](const Move& move) {
            const Display moved = desk.find(move.moved);
            const DisplayOrigin asked =
                Arrangement::origin(*moved.logicalSize(), *desk.find(move.anchor).bounds(), move.edge);
            const auto before = shown();
            store.place(moved, asked);
            settle(desk);
            ASSERT_EQ(store.errorMessage(), std::nullopt) << *store.errorMessage();
            const auto after = shown();
            EXPECT_EQ(desk.find(move.moved).origin, asked);
            EXPECT_EQ((DisplayOrigin{.x = after.at(move.moved).x, .y = after.at(move.moved).y}), asked);
            EXPECT_TRUE(after.at(move.moved).touches(after.at(move.anchor)));
            for (const auto& [id, rect] : after) {
                if (id != move.moved) {
                    EXPECT_EQ(rect, before.at(id)) << id << " moved";
                }
            }
        };
        if (c.first) moveBeside(*c.first);
        moveBeside(c.move);
    }
}

// Adding and toggling a virtual display makes it appear in displays after settle alone, with no
// refresh; toggling again removes it and leaves the original three.
TEST(AppStoreOnTheSimulatedMac, AVirtualDisplayComesAndGoesWithoutARefresh) {
    StoreOnDesk desk;
    AppStore& store = desk.harness.start();
    ASSERT_EQ(store.displays().size(), 3u);
    const VirtualDisplayDefinition projector{.id = Uuid::random(), .name = "Projector", .serialNumber = 7,
                                             .hiDPI = false, .pixelsPerInch = 110,
                                             .modes = {{.width = 1920, .height = 1080, .refreshRate = 60}}};
    store.virtualWorkspace().add(projector);
    store.virtualWorkspace().toggle(projector);
    settle(desk);
    const auto named = [&] {
        return std::count_if(store.displays().begin(), store.displays().end(),
                             [](const Display& display) { return display.name == "Projector"; });
    };
    EXPECT_EQ(named(), 1);

    store.virtualWorkspace().toggle(projector);
    settle(desk);
    EXPECT_EQ(named(), 0);
    EXPECT_EQ(store.displays().size(), 3u);
}

// The DELL is turned off elsewhere, then panelscope turns it back on: the running
// store sees both through the screen-change notices alone, without a refresh.
TEST(AppStoreOnTheSimulatedMac, SeesWhatAnotherProcessChanges) {
    // The desk runs in live mode, so changes written to the shared state by another writer reach
    // this store's watcher.
    StoreOnDesk desk(test::SimulatedDesk::Live{});
    AppStore& store = desk.harness.start();
    const auto dellOn = [&] {
        for (const Display& display : store.displays()) {
            if (display.id == kDell) return display.isEnabled;
        }
        return false;
    };
    // Runs the queue until the store shows what is expected (at most ten seconds).
    const auto reaches = [&](bool on) {
        // Polls at most 500 times, 20 ms of real sleep each, advancing the harness by 0.02 each
        // time, which gives the ten-second limit.
        for (int i = 0; i < 500 && dellOn() != on; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            desk.harness.advance(0.02);
        }
        return dellOn() == on;
    };
    ASSERT_TRUE(dellOn());
    // XDG_DATA_HOME points panelscope at folder/other, where the disconnected-display record below
    // is written.
    const std::vector<std::string> environment = {"LUMENTA_SIM_MACHINE=" + desk.desk.fixturePath().string(),
                                                  "LUMENTA_SIM_STATE=" + desk.desk.statePath().string(),
                                                  "XDG_DATA_HOME=" + (desk.harness.folder / "other").string()};

    // Another writer of the shared state turns it off, as another app would; its
    // record goes where panelscope looks.
    auto elsewhere = SimulatedMac::fromFile(desk.desk.fixturePath(), {.statePath = desk.desk.statePath()});
    ASSERT_EQ(elsewhere->commit({{2, "enabled", false}}, true), 0);
    // Records the disabled display where panelscope looks, so reconnect-all finds exactly one
    // display and reports "1 of 1".
    DisconnectedDisplayStore{.url = desk.harness.folder / "other" / "Lumenta" / "disconnected-displays.json"}.upsert(
        {.displayID = kDell, .systemID = 2, .name = "DELL U2723QE", .disconnectedAt = currentDate()});
    EXPECT_TRUE(reaches(false));

    // panelscope, another process, turns it back on.
    const auto reconnect = test::runProcess(std::string(LUMENTA_BINARY_DIR) + "/panelscope", {"reconnect-all"},
                                            {.environment = environment});
    ASSERT_EQ(reconnect.exitStatus, 0) << reconnect.standardError;
    EXPECT_EQ(reconnect.standardOutput, "Reconnected 1 of 1 disconnected display(s).\n");
    EXPECT_TRUE(reaches(true));
}

}  // namespace
}  // namespace lumenta
