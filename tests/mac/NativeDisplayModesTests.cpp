/*
 * Tests how NativeDisplayModes reads a display's private mode list and how it selects one of those
 * modes. Each test builds a SimulatedMachine from the three-display fixture, sometimes with one
 * display's records changed. It then asks for an inventory through inventoryOf, which passes in
 * the window server's public mode list. The inventory tests show that one implausible record or
 * count makes the whole list absent, while a doubtful optional fact only goes unknown. The set
 * tests show that a "cgs:N" id is staged into a caller's display transaction and takes effect only
 * when that transaction completes.
 */
#include "DisplayCore/Json/JsonReader.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "DisplayMac/Backend/NativeDisplayModes.h"
#include "tests/mac/SimulatedMachine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumenta {
namespace {

using test::SimulatedMachine;
using test::testMachine;
using ::testing::Contains;
using ::testing::IsEmpty;

// Display 1 (index 0) has three private modes, and display 3 (index 2) has the two that the
// rejection cases change.
const char* kMachine = "three-displays-instant.json";

// The machine with one change made to the fixture's displays.
Json changedDisplays(const std::function<void(Json& displays)>& change) {
    // The fixture's displays are read afresh for each call, so one test's change never carries
    // over to the next.
    Json document = parseJson(JSONFile::readBytes(testMachine(kMachine)));
    change(document["displays"]);
    // The patch holds only the changed displays array and goes to SimulatedMachine as its second
    // argument.
    return Json{{"displays", document["displays"]}};
}

std::optional<NativeDisplayModes::Inventory> inventoryOf(SimulatedMachine& machine, uint32_t display) {
    const NativeDisplayModes modes(machine.platform);
    const auto publicModes = machine.platform.windowServer->allDisplayModes(display, true);
    // An absent public list becomes an empty one, so the private inventory is still asked for and
    // decides on its own records.
    return modes.inventory(display, publicModes.value_or(std::vector<WindowServerMode>{}));
}

// Modes keep their private index as the id, so "cgs:N" is the Nth record.
TEST(NativeDisplayModesInventory, ReadsEveryPrivateModeInIndexOrder) {
    SimulatedMachine machine(testMachine(kMachine));
    const auto inventory = inventoryOf(machine, 1);
    ASSERT_TRUE(inventory);
    ASSERT_EQ(inventory->modes.size(), 3u);
    EXPECT_EQ(inventory->modes[0],
              (DisplayMode{.id = "cgs:0", .width = 1512, .height = 982, .pixelWidth = 3024, .pixelHeight = 1964,
                           .refreshRate = 120, .minimumRefreshRate = 24, .isVariableRefresh = true,
                           .isProMotion = true, .bitsPerComponent = 10}));
    EXPECT_EQ(inventory->modes[1].id, "cgs:1");
    EXPECT_EQ(inventory->modes[1].refreshRate, 60);
    // Mode 1 gets no minimum, while mode 0 gets the minimum of 24 that its variable-rate record
    // reports.
    EXPECT_EQ(inventory->modes[1].minimumRefreshRate, std::nullopt);
    // A mode the public list does not show takes its whole-number rate from its record.
    EXPECT_EQ(inventory->modes[2],
              (DisplayMode{.id = "cgs:2", .width = 3024, .height = 1964, .pixelWidth = 3024, .pixelHeight = 1964,
                           .refreshRate = 120, .isVariableRefresh = false, .isProMotion = false,
                           .bitsPerComponent = 8}));
    // The current mode is the one whose index the current-mode call reports, here index 0.
    EXPECT_EQ(inventory->current, inventory->modes[0]);
}

// A rate from the public list wins over the record's rate, even 0 over 60, and a fractional public
// rate such as 59.94 is kept as it is.
TEST(NativeDisplayModesInventory, MatchingPublicModeGivesItsRateEvenZero) {
    SimulatedMachine machine(testMachine(kMachine), changedDisplays([](Json& displays) {
                                 displays[2]["modes"][1]["refreshRate"] = 0;
                                 displays[2]["modes"][1]["record"]["refreshRate"] = 60;
                                 displays[2]["modes"][0]["refreshRate"] = 59.94;
                             }));
    const auto inventory = inventoryOf(machine, 3);
    ASSERT_TRUE(inventory);
    EXPECT_EQ(inventory->modes[0].refreshRate, 59.94);
    EXPECT_EQ(inventory->modes[1].refreshRate, 0);
}

// Each case changes one field of display 3, and any single one makes the whole inventory absent
// rather than leaving out one mode. The bounds shown are a count of 1 to 16384, a current index
// below the count, and a mode number equal to its index. Sizes must be at least 1 and at most
// 65536, scale must be finite in (0, 8], and public rates must be at most 10000. The current mode
// must match what the window server shows.
TEST(NativeDisplayModesInventory, UntrustworthyListIsAbsent) {
    struct Case {
        const char* name;
        std::function<void(Json& display)> change;
    };
    const std::vector<Case> cases{
        {"no modes counted", [](Json& d) { d["privateModeCount"] = 0; }},
        {"too many modes counted", [](Json& d) { d["privateModeCount"] = 16385; }},
        {"current index equal to the count", [](Json& d) { d["privateCurrentMode"] = 2; }},
        {"negative current index", [](Json& d) { d["privateCurrentMode"] = -1; }},
        {"mode number not the index", [](Json& d) { d["modes"][1]["record"]["modeNumber"] = 0; }},
        {"zero width", [](Json& d) { d["modes"][1]["record"]["width"] = 0; }},
        {"height above 65536", [](Json& d) { d["modes"][1]["record"]["height"] = 65537; }},
        {"pixel width 70000", [](Json& d) { d["modes"][1]["record"]["pixelWidth"] = 70000; }},
        {"zero pixel height", [](Json& d) { d["modes"][1]["record"]["pixelHeight"] = 0; }},
        {"scale 0", [](Json& d) { d["modes"][1]["record"]["scale"] = 0; }},
        {"scale above 8", [](Json& d) { d["modes"][1]["record"]["scale"] = 8.5; }},
        {"negative scale", [](Json& d) { d["modes"][1]["record"]["scale"] = -1; }},
        {"scale not a number", [](Json& d) { d["modes"][1]["record"]["scale"] = "nan"; }},
        {"infinite scale", [](Json& d) { d["modes"][1]["record"]["scale"] = "infinity"; }},
        {"public rate above 10000", [](Json& d) { d["modes"][1]["refreshRate"] = 10000.5; }},
        {"current mode unlike the one shown", [](Json& d) { d["modes"][0]["record"]["pixelWidth"] = 3840; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedMachine machine(testMachine(kMachine), changedDisplays([&](Json& displays) { c.change(displays[2]); }));
        EXPECT_EQ(inventoryOf(machine, 3), std::nullopt);
    }
}

// The highest accepted values, scale 8 and pixel width 65536, still give an inventory.
TEST(NativeDisplayModesInventory, BoundaryValuesAreKept) {
    SimulatedMachine machine(testMachine(kMachine), changedDisplays([](Json& displays) {
                                 displays[2]["modes"][1]["record"]["scale"] = 8;
                                 displays[2]["modes"][1]["record"]["bitsPerComponent"] = 33;
                                 displays[2]["modes"][1]["record"]["pixelWidth"] = 65536;
                             }));
    const auto inventory = inventoryOf(machine, 3);
    ASSERT_TRUE(inventory);
    EXPECT_EQ(inventory->modes[1].pixelWidth, 65536);
    // A bit depth out of range is unknown, not a reason to distrust the list.
    EXPECT_EQ(inventory->modes[1].bitsPerComponent, std::nullopt);
}

// Status 1001 from the current-mode call on display 3 refuses the list, and display 99 is not in
// the fixture at all.
TEST(NativeDisplayModesInventory, RefusedCurrentModeOrAbsentDisplayGivesNothing) {
    SimulatedMachine machine(testMachine(kMachine));
    machine.mac->inject(Fault{.call = "CGSGetCurrentDisplayMode", .display = 3, .status = 1001});
    EXPECT_EQ(inventoryOf(machine, 3), std::nullopt);
    EXPECT_EQ(inventoryOf(machine, 99), std::nullopt);
}

// Display 1's mode 0 runs at 120 with a minimum of 24. A minimum survives only if its call
// succeeds, it is above zero and at most the mode's rate, and the mode is variable-rate.
TEST(NativeDisplayModesInventory, MinimumRateIsKeptOnlyWhenPlausible) {
    struct Case {
        const char* name;
        std::function<void(Json& mode)> change;
        std::optional<double> expected;
    };
    const std::vector<Case> cases{
        {"refused", [](Json& m) { m["minimumRefreshStatus"] = 1001; }, std::nullopt},
        {"above the mode's rate", [](Json& m) { m["minimumRefreshRate"] = 121; }, std::nullopt},
        {"zero", [](Json& m) { m["minimumRefreshRate"] = 0; }, std::nullopt},
        {"fixed-rate mode", [](Json& m) { m["variableRefresh"] = false; }, std::nullopt},
        {"equal to the mode's rate", [](Json& m) { m["minimumRefreshRate"] = 120; }, 120.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedMachine machine(testMachine(kMachine),
                                 changedDisplays([&](Json& displays) { c.change(displays[0]["modes"][0]); }));
        const auto inventory = inventoryOf(machine, 1);
        ASSERT_TRUE(inventory);
        EXPECT_EQ(inventory->modes[0].minimumRefreshRate, c.expected);
    }
}

// The four CGS functions are required, so losing any one leaves no inventory. Each SLS function
// only leaves its own fact unknown.
TEST(NativeDisplayModesInventory, EachMissingFunctionInTurn) {
    struct Case {
        const char* missing;
        bool inventoryExists;
    };
    const std::vector<Case> cases{
        {"CGSGetNumberOfDisplayModes", false}, {"CGSGetDisplayModeDescriptionOfLength", false},
        {"CGSGetCurrentDisplayMode", false},   {"CGSConfigureDisplayMode", false},
        {"SLSIsDisplayModeVRR", true},         {"SLSIsDisplayModeProMotion", true},
        {"SLSGetDisplayModeMinRefreshRate", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        Json patch = parseJson(R"({"symbols": {"missing": []}})");
        patch["symbols"]["missing"].push_back(c.missing);
        SimulatedMachine machine(testMachine(kMachine), patch);
        const auto inventory = inventoryOf(machine, 1);
        ASSERT_EQ(inventory.has_value(), c.inventoryExists);
        if (!inventory) continue;
        const DisplayMode& mode = inventory->modes[0];
        EXPECT_EQ(mode.isVariableRefresh.has_value(), std::string(c.missing) != "SLSIsDisplayModeVRR");
        EXPECT_EQ(mode.isProMotion.has_value(), std::string(c.missing) != "SLSIsDisplayModeProMotion");
        // No variable-rate fact, no minimum.
        EXPECT_EQ(mode.minimumRefreshRate.has_value(), std::string(c.missing) != "SLSIsDisplayModeVRR" &&
                                                           std::string(c.missing) != "SLSGetDisplayModeMinRefreshRate");
    }
}

// With a framework that does not open, none of the function pointers is found and nothing falls
// back to another library.
TEST(NativeDisplayModesInventory, FunctionsAreLookedUpInTheFrameworkOnly) {
    SimulatedMachine machine(testMachine("skylight-does-not-open.json"));
    const NativeDisplayModes modes(machine.platform);
    EXPECT_FALSE(modes.handle);
    EXPECT_FALSE(modes.count);
    EXPECT_FALSE(modes.configure);
    EXPECT_EQ(inventoryOf(machine, 1), std::nullopt);
}

// set only stages the change in the open transaction, so the shown width moves from 1512 to 3024
// only after completeConfiguration returns 0.
TEST(NativeDisplayModesSet, SelectsThePrivateModeInsideTheTransaction) {
    SimulatedMachine machine(testMachine(kMachine));
    const NativeDisplayModes modes(machine.platform);
    auto& windowServer = *machine.platform.windowServer;
    std::optional<DisplayTransaction> transaction;
    ASSERT_EQ(windowServer.beginConfiguration(transaction), 0);
    modes.set(DisplayMode{.id = "cgs:2"}, 1, *transaction);
    // Nothing shows before the caller completes the transaction.
    EXPECT_EQ(windowServer.currentDisplayMode(1)->width, 1512);
    ASSERT_EQ(windowServer.completeConfiguration(*transaction, ConfigureOption::forAppOnly), 0);
    EXPECT_EQ(windowServer.currentDisplayMode(1)->width, 3024);
    EXPECT_EQ(inventoryOf(machine, 1)->current.id, "cgs:2");
}

// Ids that lack the "cgs:" prefix, lack digits, have trailing text or carry an overlong number are
// refused before any platform call. The empty journal afterwards proves this.
TEST(NativeDisplayModesSet, RefusesIdsThatAreNotPrivateModes) {
    SimulatedMachine machine(testMachine(kMachine));
    const NativeDisplayModes modes(machine.platform);
    machine.mac->clearJournal();
    for (const char* id : {"cgs:x", "1234", "cgs:", "cgs:1x", "cgs:99999999999", "scaled:1"}) {
        try {
            modes.set(DisplayMode{.id = id}, 1, DisplayTransaction{.reference = 1});
            ADD_FAILURE() << id;
        } catch (const DisplayError& error) {
            EXPECT_EQ(error.kind(), DisplayError::Kind::unavailable);
            EXPECT_STREQ(error.what(), "Native mode selection is unavailable.");
        }
    }
    EXPECT_THAT(machine.mac->journal("CGSConfigureDisplayMode"), IsEmpty());
}

// The simulator refuses reference 77 with status 1001, which becomes a backend error whose text
// carries that status in parentheses.
TEST(NativeDisplayModesSet, RefusalCarriesTheStatus) {
    SimulatedMachine machine(testMachine(kMachine));
    const NativeDisplayModes modes(machine.platform);
    try {
        // No such transaction.
        modes.set(DisplayMode{.id = "cgs:1"}, 1, DisplayTransaction{.reference = 77});
        ADD_FAILURE();
    } catch (const DisplayError& error) {
        EXPECT_EQ(error.kind(), DisplayError::Kind::backend);
        EXPECT_STREQ(error.what(), "Native mode configuration failed (1001).");
    }
}

// Destroying NativeDisplayModes closes the handle it opened, which the simulator journals as #1.
TEST(NativeDisplayModesLifetime, ClosesTheFrameworkItOpened) {
    SimulatedMachine machine(testMachine(kMachine));
    { const NativeDisplayModes modes(machine.platform); }
    EXPECT_THAT(machine.mac->journal("dlclose"), Contains("dlclose(#1)"));
}

}  // namespace
}  // namespace lumenta
