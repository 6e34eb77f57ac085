// The engine's preview, keep and revert cycle carried out by the macOS backend
// on the simulated Mac.

#include "DisplayCore/Engine/DisplayEngine.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "DisplayMac/Backend/MacDisplayBackend.h"
#include "tests/mac/BackendHarness.h"
#include "tests/support/Builders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace lumenta {
namespace {

using namespace test;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

// These tests drive a DisplayEngine over the macOS backend of a simulated three-display Mac. After
// each change they check what is left behind: the mode the simulated system shows, the engine's
// pending flag, the recovery file, the virtual displays behind scaled modes and the stored records
// of turned-off displays. A preview writes the recovery file and leaves the engine pending.
// Revert, confirm, expiry, quit and a relaunch's recovery each end with that file gone. The
// fixture builds the harness, then an engine on the harness's backend, and refreshes once so the
// engine lists the displays before any test runs.
class MacEngineCycle : public ::testing::Test {
protected:
    // The harness is declared before the engine, so it is built first; the engine's initializer
    // needs both harness.backend and recoveryFile(), which reads harness.data.
    MacEngineCycle() : harness(testMachine(kThreeDisplays)), engine(harness.backend, RecoveryStore{.url = recoveryFile()}) {
        engine.refresh();
    }

    // Relaunched engines in these tests are given this same path, so they find the record a
    // previous engine wrote.
    std::filesystem::path recoveryFile() const { return harness.data / "Lumenta" / "recovery.json"; }
    std::string currentMode(const std::string& id) {
        for (const auto& display : engine.displays()) {
            // Gives an empty string when the display is listed without a current mode.
            if (display.id == id) return display.currentMode ? display.currentMode->id : "";
        }
        // An unlisted id yields a word that matches no mode id, so a comparison with an expected
        // mode fails rather than passing on an empty string.
        return "missing";
    }
    // Reads what the simulated Mac shows, not what the engine believes, so a test can tell the two
    // apart; in these tests system ID 3 is the plain monitor.
    int64_t shownModeIndex(DisplayID id) const { return harness.machine.mac->view().find(id)->modeIndex; }

    BackendHarness harness;
    DisplayEngine engine;
    // Taken once, so every later time is an exact offset from it and the expiry arithmetic is
    // deterministic.
    Date now = currentDate();
};

// One engine runs three steps in order: a plain-mode preview and its revert, then a scaled preview
// that is confirmed and kept.
TEST_F(MacEngineCycle, PreviewRevertAndKeep) {
    engine.previewMode(kPlainMonitor, "cgs:1", now);
    EXPECT_TRUE(engine.pending());
    EXPECT_TRUE(std::filesystem::exists(recoveryFile()));
    // Previewing "cgs:1" makes the simulated Mac show mode index 1 for system ID 3; the revert
    // brings it back to index 0.
    EXPECT_EQ(shownModeIndex(3), 1);
    EXPECT_EQ(currentMode(kPlainMonitor), "cgs:1");

    engine.revert();
    EXPECT_FALSE(engine.pending());
    EXPECT_FALSE(std::filesystem::exists(recoveryFile()));
    EXPECT_EQ(shownModeIndex(3), 0);
    EXPECT_EQ(currentMode(kPlainMonitor), "cgs:0");

    engine.previewMode(kPlainMonitor, "scaled:2560x1440", now);
    // Confirming ends the pending state and deletes the recovery file, just as revert does.
    engine.confirm(now + 5s);
    EXPECT_FALSE(engine.pending());
    EXPECT_FALSE(std::filesystem::exists(recoveryFile()));
    EXPECT_EQ(currentMode(kPlainMonitor), "scaled:2560x1440");
    // A kept scaled mode leaves the scaling for system ID 3 marked established.
    EXPECT_TRUE(harness.backend->scalings().at(3).established);
}

// A scaled mode is kept first. Previewing a plain mode then tears down its virtual display. When
// that preview runs out, the kept scaled mode must come back on a freshly made virtual display.
TEST_F(MacEngineCycle, AnExpiredPreviewBringsMoreSpaceBack) {
    engine.previewMode(kPlainMonitor, "scaled:2560x1440", now);
    engine.confirm(now + 1s);
    const uint32_t before = harness.backend->scalings().at(3).virtualID;

    engine.previewMode(kPlainMonitor, "cgs:1", now + 2s);
    EXPECT_THAT(harness.backend->scalings(), IsEmpty());
    EXPECT_EQ(liveVirtualDisplays(*harness.machine.mac), 0u);

    // The timeout is counted from the preview's own time, now + 2s; reaching exactly that moment
    // counts as expired.
    engine.expireIfNeeded(now + 2s + std::chrono::seconds(static_cast<int>(DisplayEngine::kConfirmationTimeout)));
    EXPECT_FALSE(engine.pending());
    EXPECT_EQ(currentMode(kPlainMonitor), "scaled:2560x1440");
    ASSERT_TRUE(harness.backend->scalings().contains(3));
    // The restored scaling has a new virtual display, so its ID differs from the one recorded
    // before.
    EXPECT_NE(harness.backend->scalings().at(3).virtualID, before);
    EXPECT_EQ(liveVirtualDisplays(*harness.machine.mac), 1u);
}

TEST_F(MacEngineCycle, AFailedPreviewIsRestoredAtOnce) {
    // The fault fails only the first CGCompleteDisplayConfiguration call (times = 1), so the
    // engine's immediate restore after the failure can go through.
    harness.machine.mac->inject(Fault{.call = "CGCompleteDisplayConfiguration", .status = 1000, .times = 1});
    const DisplayError error = thrownDisplayError([&] { engine.previewMode(kPlainMonitor, "cgs:1", now); });
    // The failure surfaces as a backend error whose text carries the CoreGraphics status.
    EXPECT_EQ(error.kind(), DisplayError::Kind::backend);
    EXPECT_NE(std::string(error.what()).find("Apply display configuration failed (CoreGraphics 1000)."),
              std::string::npos)
        << error.what();
    // Nothing is left pending and no recovery file remains, because the previous mode was put back
    // at once.
    EXPECT_FALSE(engine.pending());
    EXPECT_FALSE(std::filesystem::exists(recoveryFile()));
    EXPECT_EQ(shownModeIndex(3), 0);
}

TEST_F(MacEngineCycle, ATurnedOffDisplayComesBackAtQuit) {
    // Turns off the HDR monitor, system ID 2, and keeps it off; the backend stores one record of
    // it.
    engine.previewDisconnect(kHDRMonitor, false, now, DisplayEngine::kConfirmationTimeout);
    engine.confirm(now + 1s);
    EXPECT_FALSE(harness.machine.platform.windowServer->isActive(2));
    ASSERT_EQ(harness.storedRecords().size(), 1u);

    // Quitting turns the remembered display back on and removes the store file, since nothing is
    // remembered any more.
    engine.restoreForQuit();
    EXPECT_TRUE(harness.machine.platform.windowServer->isActive(2));
    EXPECT_FALSE(std::filesystem::exists(harness.store.url));
}

// A rotation changes its display's size and the system arranges the desktop
// around it; undoing it must still put every display back where it was, however
// the change is undone.
TEST_F(MacEngineCycle, UndoingARotationPutsEveryDisplayBackWhereItWas) {
    // A starting arrangement of display origins keyed by display id, and the id of the display to
    // rotate.
    struct Layout {
        const char* name;
        std::map<std::string, DisplayOrigin> places;
        const char* rotated;
    };
    const std::vector<Layout> layouts{
        // The HDR monitor above the plain one, left of the built-in display; it
        // touches the plain one only: turning it pushes the plain one down.
        {"turning pushes", {{kHDRMonitor, {.x = -1920, .y = -1080}}, {kPlainMonitor, {.x = -1920, .y = 0}}}, kHDRMonitor},
        // The plain monitor below the built-in display: turning it pushes nothing,
        // turning it back would push the HDR monitor right of the built-in along.
        {"turning back pushes", {{kHDRMonitor, {.x = 1512, .y = -98}}, {kPlainMonitor, {.x = 0, .y = 982}}}, kPlainMonitor},
    };
    // One way of ending a pending rotation without keeping it.
    struct Case {
        const char* name;
        std::function<void(DisplayEngine&)> undo;
    };
    // There are four undo paths: revert, letting the confirmation time run out, quitting, and a
    // fresh engine and backend recovering from the recovery file, as after a crash.
    const std::vector<Case> cases{
        {"Revert", [](DisplayEngine& engine) { engine.revert(); }},
        {"run out",
         [&](DisplayEngine& engine) {
             // Expiry is counted from now, the same time passed to previewRotation below.
             engine.expireIfNeeded(now + std::chrono::seconds(static_cast<int>(DisplayEngine::kConfirmationTimeout)));
         }},
        {"quit", [](DisplayEngine& engine) { engine.restoreForQuit(); }},
        {"launch after a crash",
         [&](DisplayEngine&) {
             // The new engine gets its own backend from the harness, and it finds the change only
             // through the shared recovery file.
             DisplayEngine relaunched(harness.makeBackend(), RecoveryStore{.url = recoveryFile()});
             relaunched.recoverInterruptedChange();
         }},
    };
    // Origins are read through the backend's discover rather than the engine, so they show the
    // system's state after an undo that bypasses the tested engine.
    const auto origins = [&] {
        std::map<std::string, DisplayOrigin> places;
        for (const Display& display : harness.backend->discover()) places[display.id] = display.origin;
        return places;
    };
    for (const Layout& layout : layouts) {
        for (const Case& c : cases) {
            // Two layouts times four cases make eight runs; the trace names the pair in any
            // failure.
            SCOPED_TRACE(std::string(layout.name) + ", " + c.name);
            // A run of the app of its own: the one that crashes is gone afterwards.
            DisplayEngine run(harness.backend, RecoveryStore{.url = recoveryFile()});
            run.refresh();
            run.arrange(layout.places);
            const auto before = origins();
            // Confirms the arrangement took, so a later mismatch can only come from the rotation
            // or its undo.
            for (const auto& [id, place] : layout.places) ASSERT_EQ(before.at(id), place) << id;

            // A 90-degree turn changes the display's size, so the system moves its neighbours.
            run.previewRotation(layout.rotated, 90, now, DisplayEngine::kConfirmationTimeout);
            ASSERT_TRUE(run.pending());
            c.undo(run);
            // Both monitors are checked, system IDs 2 and 3, whichever of them was turned.
            EXPECT_EQ(harness.machine.platform.windowServer->rotation(2), 0);
            EXPECT_EQ(harness.machine.platform.windowServer->rotation(3), 0);
            EXPECT_EQ(origins(), before);
            // Every undo path must delete the recovery file.
            EXPECT_FALSE(std::filesystem::exists(recoveryFile()));
        }
    }
}

// Soft disconnects that show only after the checks have given up (1.5 s).
class MacEngineSlowTurnOff : public ::testing::Test {
protected:
    // The id of the display this machine lists as system ID 2.
    static constexpr const char* kRight = "22222222-2222-4222-8222-222222222222";

    std::filesystem::path recoveryFile() const { return harness.data / "Lumenta" / "recovery.json"; }
    bool rightIsOn() const { return harness.machine.platform.windowServer->isActive(2); }

    // No engine is built here; each test makes its own on this harness's backend.
    BackendHarness harness{testMachine("turn-off-outlasts-the-checks.json")};
    Date now = currentDate();
};

TEST_F(MacEngineSlowTurnOff, TheRestoreOfAFailedTurnOffKeepsTheDisplayOn) {
    DisplayEngine engine(harness.backend, RecoveryStore{.url = recoveryFile()});
    // The turn-off does not show before the backend's checks give up, so the preview fails, and
    // the engine restores at once; 20 is the timeout passed in.
    const DisplayError error = thrownDisplayError([&] { engine.previewDisconnect(kRight, false, now, 20); });
    EXPECT_STREQ(error.what(), "macOS did not disconnect the display.");
    EXPECT_FALSE(engine.pending());
    EXPECT_FALSE(std::filesystem::exists(recoveryFile()));

    // Advances past the moment the late turn-off would have shown, to prove the restore
    // countermanded it.
    harness.machine.advance(5000);
    EXPECT_TRUE(rightIsOn());
    EXPECT_THAT(harness.backend->remembered(), IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(harness.store.url));
    // A refresh must list the display as enabled, not only the window server.
    engine.refresh();
    EXPECT_TRUE(find(engine.displays(), kRight).isEnabled);
}

// The app was killed after recording and sending a turn-off that has not shown:
// the next launch's recovery countermands it.
TEST_F(MacEngineSlowTurnOff, TheRecoveryAfterAKillCountermandsATurnOffOnItsWay) {
    // Rebuilds the state a killed app leaves behind: a recovery record of the current
    // configurations, all on, that has not expired yet.
    std::vector<DisplayConfiguration> previous;
    for (const Display& display : harness.backend->discover()) previous.push_back(DisplayConfiguration::from(display));
    JSONFile::write(RecoveryRecord{.expiresAt = now + 20s, .configurations = previous}, recoveryFile());
    // A disconnect record for the right display, as the app writes before sending a turn-off.
    harness.store.update([&](std::vector<DisconnectedDisplayRecord>& records) {
        records.push_back(DisconnectedDisplayRecord{.displayID = kRight, .systemID = 2, .name = "Right",
                                                    .disconnectedAt = currentDate(),
                                                    .bootSession = harness.backend->bootSession()});
    });
    // The turn-off is sent through the harness machine's sibling and accepted (status 0), but it
    // has not yet shown.
    ASSERT_EQ(harness.machine.sibling()->commit({{2, "enabled", false}}, true), 0);

    // A new backend, as on the next launch, that loads the stored record.
    const auto relaunched = harness.makeBackend();
    DisplayEngine engine(relaunched, RecoveryStore{.url = recoveryFile()});
    // Recovery applies the recorded configurations, which have the right display on, so it
    // countermands the turn-off on its way.
    engine.recoverInterruptedChange();
    EXPECT_FALSE(engine.pending());
    harness.machine.advance(5000);
    EXPECT_TRUE(rightIsOn());
    EXPECT_THAT(relaunched->remembered(), IsEmpty());
    EXPECT_FALSE(std::filesystem::exists(harness.store.url));
}

}  // namespace
}  // namespace lumenta
