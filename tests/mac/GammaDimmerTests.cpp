#include "DisplayMac/Dimming/CoreGraphicsTransfer.h"
#include "DisplayMac/Dimming/GammaDimmer.h"
#include "Platform/Simulated/SimulatedTransferTables.h"
#include "tests/mac/AppKitRecorder.h"
#include "tests/mac/DimmingTestSupport.h"
#include "tests/mac/SimulatedMachine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace lumenta {
namespace {

using test::thrownDisplayError;
using test::linearDimmed;
using test::SimulatedMachine;
using test::testMachine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Outcome = GammaDimmer::Outcome;

// A dimmer over a simulated Mac, with what it reported through onFallback.
struct DimmerRig {
    explicit DimmerRig(const char* fixture) : machine(testMachine(fixture)) {
        dimmer.onFallback = [this](uint32_t systemID) { fallbacks.push_back(systemID); };
        machine.mac->clearJournal();
    }

    std::optional<GammaTable> shown(DisplayID display) { return test::shownTable(*machine.mac, display); }
    std::vector<uint32_t> levelKeys() const {
        std::vector<uint32_t> keys;
        for (const auto& [systemID, level] : dimmer.levels()) keys.push_back(systemID);
        return keys;
    }
    std::vector<std::string> writes() const { return machine.mac->journal("CGSetDisplayTransferByTable"); }
    std::vector<std::string> restores() const { return machine.mac->journal("CGDisplayRestoreColorSyncSettings"); }
    void refuseWrites(DisplayID display) {
        machine.mac->inject(Fault{.call = "CGSetDisplayTransferByTable", .display = display, .status = 1001});
    }

    SimulatedMachine machine;
    std::shared_ptr<test::RecordingTermination> termination = std::make_shared<test::RecordingTermination>();
    GammaDimmer dimmer{std::make_shared<CoreGraphicsTransfer>(machine.platform), termination};
    std::vector<uint32_t> fallbacks;
};

// --- set ---

TEST(GammaDimmerSet, DimsTheCapturedBaselineAndRescalesItForLaterLevels) {
    DimmerRig rig("three-displays-instant.json");

    EXPECT_EQ(rig.dimmer.set(0.5, 2), Outcome::applied);
    EXPECT_EQ(rig.shown(2), linearDimmed(0.5));
    EXPECT_EQ(rig.dimmer.levels(), (std::map<uint32_t, double>{{2, 0.5}}));
    EXPECT_EQ(rig.dimmer.baselines().at(2), GammaTable::linear());
    EXPECT_TRUE(rig.dimmer.dirty());
    EXPECT_THAT(rig.writes(), ElementsAre("CGSetDisplayTransferByTable(2, 256)"));

    // The baseline is not read again: the new level scales the same table.
    rig.machine.mac->clearJournal();
    EXPECT_EQ(rig.dimmer.set(0.3, 2), Outcome::applied);
    EXPECT_EQ(rig.shown(2), linearDimmed(0.3));
    EXPECT_EQ(rig.machine.mac->journal("CGGetDisplayTransferByTable").size(), 1u) << "only the read-back";
    EXPECT_EQ(rig.shown(1), GammaTable::linear());
}

TEST(GammaDimmerSet, RefusesLevelsOutOfRangeAndMirroringDisplaysWithoutWriting) {
    DimmerRig rig("three-displays-instant.json");
    for (const double level : {0.04, 1.01, -0.5, std::nan(""), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()}) {
        const DisplayError error = thrownDisplayError([&] { rig.dimmer.set(level, 2); });
        EXPECT_EQ(error, DisplayError::invalid("Software brightness must be between 5% and 100%.")) << level;
    }
    test::setMirror(*rig.machine.platform.windowServer, 3, 1);
    EXPECT_EQ(thrownDisplayError([&] { rig.dimmer.set(0.5, 3); }),
              DisplayError::unavailable("Mirrored displays cannot use color-table dimming."));
    EXPECT_THAT(rig.writes(), IsEmpty());
    EXPECT_THAT(rig.dimmer.levels(), IsEmpty());
}

TEST(GammaDimmerSet, FullLevelOnAnUndimmedDisplayOnlyAsksAboutMirroring) {
    DimmerRig rig("three-displays-instant.json");
    EXPECT_EQ(rig.dimmer.set(1.0, 2), Outcome::applied);
    EXPECT_THAT(rig.machine.mac->journal(), ElementsAre("CGDisplayMirrorsDisplay(2)"));
}

TEST(GammaDimmerSet, OverBrightTableIsRestoredAndTheSystemTableDimmed) {
    DimmerRig rig("gamma-left-over-bright.json");
    EXPECT_EQ(rig.dimmer.set(0.5, 2), Outcome::applied);
    EXPECT_THAT(rig.restores(), ElementsAre("CGDisplayRestoreColorSyncSettings()"));
    EXPECT_EQ(rig.dimmer.baselines().at(2), GammaTable::linear());
    EXPECT_EQ(rig.shown(2), linearDimmed(0.5));
}

// The restore that fixes an over-bright table resets every display's table; the
// other dimmed displays are dimmed again, or fall back when that fails.
TEST(GammaDimmerSet, OverBrightCaptureDimsTheOtherDisplaysAgain) {
    struct Case {
        const char* name;
        std::function<void(DimmerRig&)> breakDisplay3;
        std::vector<uint32_t> fallbacks;
    };
    const std::vector<Case> cases{
        {"rewrite works", [](DimmerRig&) {}, {}},
        {"rewrite refused", [](DimmerRig& rig) { rig.refuseWrites(3); }, {3}},
        {"rewrite unverified",
         [](DimmerRig& rig) { rig.machine.mac->transferTables().setReadBackOffset(3, 0.05f); }, {3}},
    };
    for (const Case& c : cases) {
        DimmerRig rig("gamma-left-over-bright.json");
        ASSERT_EQ(rig.dimmer.set(0.4, 1), Outcome::applied);
        ASSERT_EQ(rig.dimmer.set(0.6, 3), Outcome::applied);
        c.breakDisplay3(rig);

        EXPECT_EQ(rig.dimmer.set(0.5, 2), Outcome::applied) << c.name;
        EXPECT_EQ(rig.fallbacks, c.fallbacks) << c.name;
        EXPECT_EQ(rig.shown(1), linearDimmed(0.4)) << c.name;
        EXPECT_EQ(rig.shown(2), linearDimmed(0.5)) << c.name;
        if (c.fallbacks.empty()) {
            EXPECT_EQ(rig.shown(3), linearDimmed(0.6)) << c.name;
            EXPECT_THAT(rig.levelKeys(), ElementsAre(1, 2, 3)) << c.name;
        } else {
            // Not left dimmed under the overlay that replaces its table.
            EXPECT_EQ(rig.shown(3), GammaTable::linear()) << c.name;
            EXPECT_THAT(rig.levelKeys(), ElementsAre(1, 2)) << c.name;
            EXPECT_FALSE(rig.dimmer.baselines().contains(3)) << c.name;
        }
    }
}

TEST(GammaDimmerSet, ShortSystemTableIsDimmedFromLinearWithAFullTable) {
    DimmerRig rig("gamma-short-table.json");
    EXPECT_EQ(rig.dimmer.set(0.5, 2), Outcome::applied);
    EXPECT_EQ(rig.dimmer.baselines().at(2), GammaTable::linear());
    EXPECT_THAT(rig.writes(), ElementsAre("CGSetDisplayTransferByTable(2, 256)"));
    EXPECT_EQ(rig.shown(2), linearDimmed(0.5));
}

TEST(GammaDimmerSet, FailuresLeaveNoBookkeepingAndKeepTheOtherDisplaysDimmed) {
    struct Case {
        const char* name;
        std::function<void(SimulatedMac&)> arrange;
        DisplayError error;
    };
    const auto injecting = [](Fault fault) { return [fault](SimulatedMac& mac) { mac.inject(fault); }; };
    const std::vector<Case> cases{
        {"unreadable", injecting(Fault{.call = "CGGetDisplayTransferByTable", .display = 2, .status = 1000}),
         DisplayError::unavailable("The display's color table cannot be read.")},
        {"write refused", injecting(Fault{.call = "CGSetDisplayTransferByTable", .display = 2, .refuse = true}),
         DisplayError::backend("macOS rejected the color table.")},
        // Another program left a table that peaks at the smallest float: a sound
        // baseline, but dimmed it is black throughout.
        {"dims to black",
         [](SimulatedMac& mac) {
             mac.transferTables().writeByAnotherProgram(2, SimulatedTransferTables::ramp(256, 1e-45));
         },
         DisplayError::invalid("Refusing to apply an invalid color table.")},
    };
    for (const Case& c : cases) {
        DimmerRig rig("three-displays-instant.json");
        ASSERT_EQ(rig.dimmer.set(0.5, 1), Outcome::applied);
        c.arrange(*rig.machine.mac);

        EXPECT_EQ(thrownDisplayError([&] { rig.dimmer.set(0.3, 2); }), c.error) << c.name;
        EXPECT_THAT(rig.levelKeys(), ElementsAre(1)) << c.name;
        EXPECT_FALSE(rig.dimmer.baselines().contains(2)) << c.name;
        EXPECT_EQ(rig.shown(1), linearDimmed(0.5)) << c.name;
        EXPECT_EQ(rig.shown(2), GammaTable::linear()) << c.name;
        EXPECT_THAT(rig.fallbacks, IsEmpty()) << c.name;
    }
}

TEST(GammaDimmerSet, ReadBackBeyondTheToleranceNeedsAnOverlay) {
    struct Case {
        float offset;
        Outcome outcome;
    };
    for (const Case& c : {Case{0.005f, Outcome::applied}, Case{0.02f, Outcome::needsOverlay}}) {
        DimmerRig rig("three-displays-instant.json");
        rig.machine.mac->transferTables().setReadBackOffset(2, c.offset);
        EXPECT_EQ(rig.dimmer.set(0.5, 2), c.outcome) << c.offset;
        if (c.outcome == Outcome::needsOverlay) {
            EXPECT_THAT(rig.dimmer.levels(), IsEmpty());
            EXPECT_THAT(rig.dimmer.baselines(), IsEmpty());
            EXPECT_EQ(rig.shown(2), GammaTable::linear());
        }
    }
}

// --- remove ---

TEST(GammaDimmerRemove, UndimmedDisplayTouchesNothing) {
    DimmerRig rig("three-displays-instant.json");
    ASSERT_EQ(rig.dimmer.set(0.5, 1), Outcome::applied);
    rig.machine.mac->clearJournal();
    rig.dimmer.remove(2);
    EXPECT_THAT(rig.machine.mac->journal(), IsEmpty());
}

TEST(GammaDimmerRemove, RestoresAndWritesTheOtherTablesAgain) {
    DimmerRig rig("three-displays-instant.json");
    ASSERT_EQ(rig.dimmer.set(0.5, 1), Outcome::applied);
    ASSERT_EQ(rig.dimmer.set(0.3, 2), Outcome::applied);
    rig.machine.mac->clearJournal();

    rig.dimmer.remove(2);
    const auto journal = rig.machine.mac->journal();
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[0], "CGDisplayRestoreColorSyncSettings()");
    EXPECT_EQ(journal[1], "CGSetDisplayTransferByTable(1, 256)");
    EXPECT_EQ(rig.shown(1), linearDimmed(0.5));
    EXPECT_EQ(rig.shown(2), GammaTable::linear());
    EXPECT_THAT(rig.levelKeys(), ElementsAre(1));
    EXPECT_THAT(rig.fallbacks, IsEmpty());
}

// A display whose table cannot be written again after another one's removal is
// no longer dimmed by table, and says so.
TEST(GammaDimmerRemove, DisplaysThatCannotBeDimmedAgainAreDroppedAndFallBack) {
    struct Case {
        const char* name;
        std::function<void(DimmerRig&)> breakDisplay1;
    };
    const std::vector<Case> cases{
        {"rewrite refused", [](DimmerRig& rig) { rig.refuseWrites(1); }},
        {"rewrite unverified", [](DimmerRig& rig) { rig.machine.mac->transferTables().setReadBackOffset(1, 0.05f); }},
    };
    for (const Case& c : cases) {
        DimmerRig rig("three-displays-instant.json");
        ASSERT_EQ(rig.dimmer.set(0.5, 1), Outcome::applied);
        ASSERT_EQ(rig.dimmer.set(0.3, 2), Outcome::applied);
        ASSERT_EQ(rig.dimmer.set(0.7, 3), Outcome::applied);
        c.breakDisplay1(rig);

        rig.dimmer.remove(2);
        EXPECT_EQ(rig.fallbacks, std::vector<uint32_t>{1}) << c.name;
        EXPECT_THAT(rig.levelKeys(), ElementsAre(3)) << c.name;
        EXPECT_EQ(rig.shown(1), GammaTable::linear()) << c.name;
        EXPECT_EQ(rig.shown(3), linearDimmed(0.7)) << c.name;
    }
}

// --- reassert ---

TEST(GammaDimmerReassert, MirroringDisplayIsDroppedAndTheOtherRewrittenAfterTheRestore) {
    DimmerRig rig("three-displays-instant.json");
    ASSERT_EQ(rig.dimmer.set(0.5, 1), Outcome::applied);
    ASSERT_EQ(rig.dimmer.set(0.3, 3), Outcome::applied);
    test::setMirror(*rig.machine.platform.windowServer, 3, 1);
    rig.machine.mac->clearJournal();

    EXPECT_THAT(rig.dimmer.reassert(), ElementsAre(3));
    EXPECT_THAT(rig.levelKeys(), ElementsAre(1));
    const auto journal = rig.machine.mac->journal();
    const auto restore = std::find(journal.begin(), journal.end(), "CGDisplayRestoreColorSyncSettings()");
    ASSERT_NE(restore, journal.end());
    EXPECT_NE(std::find(restore, journal.end(), "CGSetDisplayTransferByTable(1, 256)"), journal.end());
    EXPECT_EQ(rig.shown(1), linearDimmed(0.5));
    EXPECT_EQ(rig.shown(3), GammaTable::linear());
    EXPECT_THAT(rig.fallbacks, IsEmpty()) << "returned, not reported";
}

TEST(GammaDimmerReassert, TablesResetByAnotherProgramAreWrittenAgain) {
    DimmerRig rig("three-displays-instant.json");
    ASSERT_EQ(rig.dimmer.set(0.5, 1), Outcome::applied);
    ASSERT_EQ(rig.dimmer.set(0.3, 2), Outcome::applied);
    rig.machine.mac->transferTables().restoreByAnotherProgram();

    EXPECT_THAT(rig.dimmer.reassert(), IsEmpty());
    EXPECT_EQ(rig.shown(1), linearDimmed(0.5));
    EXPECT_EQ(rig.shown(2), linearDimmed(0.3));
}

TEST(GammaDimmerReassert, ReturnsTheDisplaysThatCannotBeDimmedAgain) {
    DimmerRig rig("three-displays-instant.json");
    ASSERT_EQ(rig.dimmer.set(0.5, 1), Outcome::applied);
    ASSERT_EQ(rig.dimmer.set(0.3, 2), Outcome::applied);
    rig.machine.mac->transferTables().restoreByAnotherProgram();
    rig.refuseWrites(2);

    EXPECT_THAT(rig.dimmer.reassert(), ElementsAre(2));
    EXPECT_THAT(rig.levelKeys(), ElementsAre(1));
    EXPECT_EQ(rig.shown(1), linearDimmed(0.5));
    EXPECT_EQ(rig.shown(2), GammaTable::linear());
    EXPECT_THAT(rig.fallbacks, IsEmpty());
}

TEST(GammaDimmerReassert, FailureAfterTheRestoreGivesUpTablesForEveryDisplay) {
    DimmerRig rig("three-displays-instant.json");
    ASSERT_EQ(rig.dimmer.set(0.5, 1), Outcome::applied);
    ASSERT_EQ(rig.dimmer.set(0.3, 2), Outcome::applied);
    ASSERT_EQ(rig.dimmer.set(0.4, 3), Outcome::applied);
    test::setMirror(*rig.machine.platform.windowServer, 3, 1);
    // Display 1 takes the first rewrite and refuses the one after the restore.
    rig.machine.mac->inject(Fault{.call = "CGSetDisplayTransferByTable", .display = 1, .status = 1001, .skip = 1});

    EXPECT_THAT(rig.dimmer.reassert(), ElementsAre(1, 2, 3));
    EXPECT_THAT(rig.dimmer.levels(), IsEmpty());
    EXPECT_FALSE(rig.dimmer.dirty());
    for (const DisplayID display : {1u, 2u}) EXPECT_EQ(rig.shown(display), GammaTable::linear()) << display;
    EXPECT_THAT(rig.fallbacks, IsEmpty());
}

// --- restoreAll, termination, selfHeal ---

TEST(GammaDimmerRestore, TouchesTheSystemOnlyAfterAWrite) {
    DimmerRig rig("three-displays-instant.json");
    rig.dimmer.restoreAll();
    EXPECT_THAT(rig.machine.mac->journal(), IsEmpty());

    ASSERT_EQ(rig.dimmer.set(0.5, 1), Outcome::applied);
    rig.dimmer.restoreAll();
    EXPECT_THAT(rig.restores(), ElementsAre("CGDisplayRestoreColorSyncSettings()"));
    EXPECT_THAT(rig.dimmer.levels(), IsEmpty());
    EXPECT_THAT(rig.dimmer.baselines(), IsEmpty());
    EXPECT_EQ(rig.shown(1), GammaTable::linear());

    rig.machine.mac->clearJournal();
    rig.dimmer.restoreAll();
    EXPECT_THAT(rig.machine.mac->journal(), IsEmpty());
}

TEST(GammaDimmerRestore, AppTerminationRestoresTheTablesAndTheRegistrationLeavesWithTheDimmer) {
    auto machine = std::make_unique<DimmerRig>("three-displays-instant.json");
    const auto termination = machine->termination;
    ASSERT_EQ(machine->dimmer.set(0.5, 2), Outcome::applied);
    EXPECT_EQ(termination->observers(), 1u);

    termination->post();
    EXPECT_EQ(machine->shown(2), GammaTable::linear());
    EXPECT_THAT(machine->dimmer.levels(), IsEmpty());
    EXPECT_EQ(machine->restores().size(), 1u);

    machine.reset();
    EXPECT_EQ(termination->observers(), 0u);
}

TEST(GammaDimmerSelfHeal, RestoresOnlyForATableBrighterThanFullOutput) {
    DimmerRig bright("gamma-left-over-bright.json");
    EXPECT_TRUE(bright.dimmer.selfHeal({1, 2, 3}));
    EXPECT_EQ(bright.shown(2), GammaTable::linear());
    EXPECT_FALSE(bright.dimmer.selfHeal({1, 2, 3}));
    EXPECT_EQ(bright.restores().size(), 1u);

    // An unreadable table is skipped.
    DimmerRig unreadable("gamma-left-over-bright.json");
    unreadable.machine.mac->inject(Fault{.call = "CGGetDisplayTransferByTable", .display = 2, .status = 1000});
    EXPECT_FALSE(unreadable.dimmer.selfHeal({2}));
    EXPECT_THAT(unreadable.restores(), IsEmpty());
}

}  // namespace
}  // namespace lumenta
