/*
 * Checks the simulated Mac as the rest of the program sees it. It covers fixtures loaded into
 * SimulatedMachine, the window server's online list, modes and bounds, configuration transactions,
 * reconfiguration callbacks, symbol lookup and private mode records. It also covers timed settling
 * of enable, mirror and rotation changes, the state file that persists changes, virtual display
 * classes, and the factory that picks the machine and state file from environment variables.
 * Delays elapse through advance, so tests step past each one to the millisecond. Fixtures with bad
 * content are refused by MachineFixture::parse, with the JSON path of the problem in the message.
 */
#include "DisplayCore/Geometry/DisplayRect.h"
#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Json/JsonReader.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "Platform/PlatformException.h"
#include "Platform/PlatformFactory.h"
#include "Platform/Simulated/PrivateModeRecord.h"
#include "tests/mac/SimulatedMachine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

namespace lumenta {
namespace {

using test::shippedMachine;
using test::SimulatedMachine;
using test::testMachine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Follows the window server's two-call pattern: the count first, then a list of that size, with
// both statuses required to be 0.
std::vector<DisplayID> online(WindowServer& windowServer) {
    uint32_t count = 0;
    EXPECT_EQ(windowServer.onlineDisplayCount(count), 0);
    std::vector<DisplayID> displays;
    EXPECT_EQ(windowServer.onlineDisplayList(count, displays), 0);
    return displays;
}

TEST(SimulatedMacFixtures, ShippedMachinesLoad) {
    // The desk holds built-in display 1, which is 1512 points wide and hence puts display 2 at x
    // 1512, plus the Dell as display 2 and a third display.
    SimulatedMachine desk(shippedMachine("desk.json"));
    auto& windowServer = *desk.platform.windowServer;
    EXPECT_THAT(online(windowServer), ElementsAre(1, 2, 3));
    EXPECT_EQ(windowServer.mainDisplay(), 1u);
    EXPECT_TRUE(windowServer.isBuiltin(1));
    EXPECT_EQ(windowServer.bounds(2), (DesktopRect{.x = 1512, .y = -98, .width = 1920, .height = 1080}));
    EXPECT_EQ(windowServer.displayUUID(2), "9C5E0B11-4F0A-4B5A-8D47-2B3C1E6A7F10");
    // The parsed fixture is reachable through mac->fixture(), so the backlight level and ddc
    // object are checked at their source.
    EXPECT_EQ(desk.mac->fixture().display(1)->backlight->level, 0.8);
    EXPECT_TRUE(desk.mac->fixture().display(2)->ddc.has_value());

    SimulatedMachine single(shippedMachine("single.json"));
    EXPECT_THAT(online(*single.platform.windowServer), ElementsAre(1));
}

TEST(SimulatedMacFixtures, PublicListLeavesOutPrivateAndDuplicateModes) {
    SimulatedMachine desk(shippedMachine("desk.json"));
    auto& windowServer = *desk.platform.windowServer;
    // The flag widens the list: display 2 lists 7 modes with false and 8 with true.
    EXPECT_EQ(windowServer.allDisplayModes(1, true)->size(), 5u);
    EXPECT_EQ(windowServer.allDisplayModes(2, false)->size(), 7u);
    EXPECT_EQ(windowServer.allDisplayModes(2, true)->size(), 8u);
}

TEST(SimulatedMacFixtures, InconsistentFixturesAreRefusedWithThePath) {
    struct Case {
        const char* json;
        const char* problem;
    };
    // Each JSON breaks one rule, and the expected text locates it. One example is id 300, which
    // the message places among virtual display numbers; the first virtual display in a later test
    // gets 0x100.
    const std::vector<Case> cases{
        {R"({"displays": [{"id": 1, "name": "A", "modes": []}, {"id": 1, "name": "B", "modes": []}]})",
         "holds display 1 twice"},
        {R"({"displays": [{"id": 1, "name": "A", "currentMode": 1, "modes": [{"width": 8, "height": 8, "refreshRate": 60}]}]})",
         "displays[0].currentMode"},
        {R"({"displays": [{"id": 1, "name": "A", "modes": [], "hdr": {"enabled": true}}]})", "displays[0].hdr.enabled"},
        {R"({"displays": [{"id": 1, "name": "A", "modes": [{"width": 0, "height": 8, "refreshRate": 60}]}]})",
         "displays[0].modes[0].width"},
        {R"({"displays": [], "settle": {"teleport": 5}})", "settle.teleport"},
        {R"({"displays": [], "settle": {"mirror": "later"}})", "settle.mirror"},
        {R"({"displays": [], "faults": [{"call": "X", "status": 1, "refuse": true}]})", "faults[0]"},
        {R"({"displays": [{"id": 300, "name": "A", "modes": []}]})", "virtual display numbers"},
    };
    for (const Case& c : cases) {
        try {
            MachineFixture::parse(c.json);
            ADD_FAILURE() << c.json;
        } catch (const JsonDecodingError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.problem));
        }
    }
}

TEST(SimulatedMacTransactions, NothingShowsBeforeCompletionAndCancelDropsEverything) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    auto& windowServer = *machine.platform.windowServer;
    // Mode 1 of display 3's public list, which the bounds checked after completion show to be 1280
    // by 720.
    const WindowServerMode small = windowServer.allDisplayModes(3, false)->at(1);

    std::optional<DisplayTransaction> transaction;
    ASSERT_EQ(windowServer.beginConfiguration(transaction), 0);
    EXPECT_EQ(windowServer.configureMode(*transaction, 3, small), 0);
    EXPECT_EQ(windowServer.configureOrigin(*transaction, 3, -1280, 100), 0);
    // Configured changes stay inside the transaction, so display 3 still reports its 1920-wide
    // mode.
    EXPECT_EQ(windowServer.currentDisplayMode(3)->width, 1920);
    EXPECT_EQ(windowServer.cancelConfiguration(*transaction), 0);
    // A cancelled transaction cannot be completed: completion returns illegalArgument, and none of
    // its changes apply.
    EXPECT_EQ(windowServer.completeConfiguration(*transaction, ConfigureOption::forAppOnly),
              WindowServerStatus::illegalArgument);
    EXPECT_EQ(windowServer.currentDisplayMode(3)->width, 1920);

    ASSERT_EQ(windowServer.beginConfiguration(transaction), 0);
    EXPECT_EQ(windowServer.configureMode(*transaction, 3, small), 0);
    EXPECT_EQ(windowServer.configureOrigin(*transaction, 3, -1280, 100), 0);
    EXPECT_EQ(windowServer.completeConfiguration(*transaction, ConfigureOption::forAppOnly), 0);
    // Completion applies mode and origin together, giving the new origin with the smaller mode's
    // size.
    EXPECT_EQ(windowServer.bounds(3), (DesktopRect{.x = -1280, .y = 100, .width = 1280, .height = 720}));
}

TEST(SimulatedMacTransactions, FailedCompletionAppliesNothing) {
    struct Case {
        const char* name;
        std::function<void(SimulatedMachine&)> fault;
    };
    // Each failure happens after both origins are configured, so completion must fail. Display 2
    // staying at x 1512 shows that neither move went through.
    const std::vector<Case> cases{
        {"completion refused",
         [](SimulatedMachine& m) { m.mac->inject(Fault{.call = "CGCompleteDisplayConfiguration", .status = 1004}); }},
        {"display unplugged before completion", [](SimulatedMachine& m) { m.mac->unplug(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimulatedMachine machine(testMachine("three-displays-instant.json"));
        auto& windowServer = *machine.platform.windowServer;
        std::optional<DisplayTransaction> transaction;
        ASSERT_EQ(windowServer.beginConfiguration(transaction), 0);
        EXPECT_EQ(windowServer.configureOrigin(*transaction, 2, 5000, 0), 0);
        EXPECT_EQ(windowServer.configureOrigin(*transaction, 3, -5000, 0), 0);
        c.fault(machine);
        EXPECT_NE(windowServer.completeConfiguration(*transaction, ConfigureOption::forSession), 0);
        EXPECT_EQ(windowServer.bounds(2).x, 1512);
    }
}

TEST(SimulatedMacTransactions, MirroringShowsAfterItsDelayAtTheMastersPlace) {
    // The second argument adds a 50 ms settle for mirroring to this machine's fixture.
    SimulatedMachine machine(testMachine("three-displays-instant.json"), parseJson(R"({"settle": {"mirror": 50}})"));
    auto& windowServer = *machine.platform.windowServer;
    std::optional<DisplayTransaction> transaction;
    ASSERT_EQ(windowServer.beginConfiguration(transaction), 0);
    // A display cannot mirror itself.
    EXPECT_EQ(windowServer.configureMirror(*transaction, 3, 3), WindowServerStatus::illegalArgument);
    EXPECT_EQ(windowServer.configureMirror(*transaction, 3, 2), 0);
    ASSERT_EQ(windowServer.completeConfiguration(*transaction, ConfigureOption::forAppOnly), 0);
    // Completion succeeds at once, but the mirror shows only after the settle; display 3 then
    // takes display 2's origin at x 1512 and stays active.
    EXPECT_EQ(windowServer.mirrorsDisplay(3), kNullDisplay);
    machine.advance(50);
    EXPECT_EQ(windowServer.mirrorsDisplay(3), 2u);
    EXPECT_EQ(windowServer.bounds(3).x, 1512);
    EXPECT_TRUE(windowServer.isActive(3));
}

TEST(SimulatedMacTransactions, MainDisplayIsTheOneAtTheOrigin) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    auto& windowServer = *machine.platform.windowServer;
    std::optional<DisplayTransaction> transaction;
    ASSERT_EQ(windowServer.beginConfiguration(transaction), 0);
    // Moving display 1 left by its own width frees the origin for display 2, which then becomes
    // main.
    windowServer.configureOrigin(*transaction, 1, -1512, 0);
    windowServer.configureOrigin(*transaction, 2, 0, 0);
    ASSERT_EQ(windowServer.completeConfiguration(*transaction, ConfigureOption::forAppOnly), 0);
    EXPECT_EQ(windowServer.mainDisplay(), 2u);
    EXPECT_TRUE(windowServer.isMain(2));
}

TEST(SimulatedMacCallbacks, EveryChangeIsAnnouncedBeginFirst) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    auto& windowServer = *machine.platform.windowServer;
    std::vector<std::pair<DisplayID, uint32_t>> calls;
    ReconfigurationRegistration registration;
    // The callback records every announcement; one moved display yields beginConfiguration first
    // and then moved, both for display 3.
    ASSERT_EQ(windowServer.registerReconfigurationCallback(
                  [&](DisplayID display, uint32_t flags) { calls.emplace_back(display, flags); }, registration),
              0);
    std::optional<DisplayTransaction> transaction;
    windowServer.beginConfiguration(transaction);
    windowServer.configureOrigin(*transaction, 3, -1920, 10);
    windowServer.completeConfiguration(*transaction, ConfigureOption::forAppOnly);
    EXPECT_THAT(calls, ElementsAre(std::pair{3u, ReconfigurationFlag::beginConfiguration},
                                   std::pair{3u, ReconfigurationFlag::moved}));
    // After removal, even an unplug, which is itself a change, adds no calls.
    ASSERT_EQ(windowServer.removeReconfigurationCallback(registration), 0);
    machine.mac->unplug(3);
    EXPECT_EQ(calls.size(), 2u);
}

TEST(SimulatedMacSymbols, FoundOnlyWhereTheLayoutPutsThemAndWithTheirOwnSignature) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    auto& symbols = *machine.platform.symbols;
    // A path the symbol layout does not hold yields no handle.
    EXPECT_FALSE(symbols.open("/System/Library/Nowhere.framework/Nowhere", kOpenLazyLocal));
    const auto skyLight = symbols.open("/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight", kOpenLazyLocal);
    ASSERT_TRUE(skyLight);
    // The lookup succeeds only through the library's handle and with the exact signature the
    // layout gives.
    EXPECT_TRUE((symbols.lookup<int32_t(uint32_t, float)>(skyLight, "SLSSetDisplayRotation")));
    // Not exported by the default namespace.
    EXPECT_FALSE((symbols.lookup<int32_t(uint32_t, float)>(std::nullopt, "SLSSetDisplayRotation")));
    // Another signature is no symbol at all.
    EXPECT_FALSE((symbols.lookup<int32_t(uint32_t, double)>(skyLight, "SLSSetDisplayRotation")));
    EXPECT_FALSE((symbols.lookup<void()>(skyLight, "CGSNoSuchFunction")));
    // Closing the handle makes later lookups through it fail, even for a symbol found before.
    symbols.close(*skyLight);
    EXPECT_FALSE((symbols.lookup<int32_t(uint32_t, float)>(skyLight, "SLSSetDisplayRotation")));
}

TEST(SimulatedMacRecords, PrivateModeRecordLayout) {
    const FixtureMode mode{.width = 1512, .height = 982, .pixelWidth = 3024, .pixelHeight = 1964,
                           .refreshRate = 119.88, .bitsPerComponent = 10};
    // Builds the private record for mode index 7; the fields are read back as little-endian 32-bit
    // words at fixed offsets.
    const PrivateModeRecord record = makePrivateModeRecord(mode, 7);
    auto word = [&](size_t offset) {
        return uint32_t{record[offset]} | uint32_t{record[offset + 1]} << 8 | uint32_t{record[offset + 2]} << 16 |
               uint32_t{record[offset + 3]} << 24;
    };
    EXPECT_EQ(word(0), 7u);
    EXPECT_EQ(word(8), 1512u);
    EXPECT_EQ(word(12), 982u);
    EXPECT_EQ(word(28), 10u);
    // The refresh rate is stored as a whole number, so 119.88 becomes 120.
    EXPECT_EQ(word(36), 120u);
    EXPECT_EQ(word(200), 3024u);
    EXPECT_EQ(word(204), 1964u);
    // The word at 208 holds a float scale of 3024 / 1512 = 2.0, read back through bit_cast.
    EXPECT_EQ(std::bit_cast<float>(word(208)), 2.0f);
    // Bytes nobody reads are not zero.
    EXPECT_NE(record[4], 0);
}

// As on the real system, a later request wins over one still settling: an enable
// sent before a pending disable lands cancels it, whoever sends it.
TEST(SimulatedMacSettling, ALaterRequestWinsOverAPendingOne) {
    // Steps run in order with time accumulating. Each step may first commit an enabled value for
    // display 2 through a sibling process, then advances and checks whether display 2 is active.
    SimulatedMachine machine(testMachine("turn-off-outlasts-the-checks.json"));
    WindowServer& windowServer = *machine.platform.windowServer;
    struct Step {
        std::optional<bool> send;  // enabled, sent by another process
        int64_t advance;
        bool active;
    };
    // In this fixture a disable has not landed after 1000 ms but has after 1500, and an enable
    // shows after more than 100 but at most 150 ms. The first enable is sent before the disable
    // lands, so it cancels the disable and the display never goes off.
    const Step steps[] = {
        {false, 1000, true}, {true, 0, true}, {{}, 150, true}, {{}, 5000, true},
        // Sent once the disable has landed, the enable shows after its own settle.
        {false, 1500, false}, {true, 100, false}, {{}, 50, true},
        // A disable sent while an enable settles keeps the display off throughout.
        {false, 1500, false}, {true, 100, false}, {false, 100, false}, {{}, 5000, false},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        if (steps[i].send) {
            ASSERT_EQ(machine.sibling()->commit({{2, "enabled", *steps[i].send}}, true), 0);
        }
        machine.advance(steps[i].advance);
        EXPECT_EQ(windowServer.isActive(2), steps[i].active);
    }
}

// A display turned a quarter reports its modes, public and private, and its
// bounds transposed once the turn shows; the arrangement settles around it.
TEST(SimulatedMacSettling, AQuarterTurnTransposesModesAndBounds) {
    SimulatedMachine desk(shippedMachine("desk.json"));
    WindowServer& windowServer = *desk.platform.windowServer;
    // Display 2's full list, public and private, taken upright before any turn, is the reference
    // that every step compares against.
    const std::vector<WindowServerMode> upright = *windowServer.allDisplayModes(2, true);
    // Fills a private mode record for a mode index; privateWidth reads the low 16 bits of its
    // width word at offset 8.
    const auto describe = desk.platform.symbols->lookup<void(uint32_t, int32_t, uint8_t*, int32_t)>(
        std::nullopt, "CGSGetDisplayModeDescriptionOfLength");
    ASSERT_TRUE(describe);
    auto privateWidth = [&](int32_t index) {
        PrivateModeRecord record{};
        describe(2, index, record.data(), static_cast<int32_t>(record.size()));
        return uint32_t{record[8]} | uint32_t{record[9]} << 8;
    };
    // Bounds are converted to integer rects so that intersects and touches can test the
    // arrangement.
    auto rect = [&](DisplayID display) {
        const DesktopRect bounds = windowServer.bounds(display);
        return DisplayRect{.x = static_cast<int32_t>(bounds.x), .y = static_cast<int32_t>(bounds.y),
                           .width = static_cast<int32_t>(bounds.width), .height = static_cast<int32_t>(bounds.height)};
    };
    struct Step {
        DisplayID display;
        double degrees;
    };
    // Turns display 2 through 90, 180 and 270, turns display 1 while the Dell is still portrait,
    // then returns both upright. Each step is checked after the 100 ms settle.
    for (const Step step : {Step{2, 90}, Step{2, 180}, Step{2, 270}, Step{1, 90}, Step{2, 0}, Step{1, 0}}) {
        SCOPED_TRACE(std::to_string(step.display) + " to " + std::to_string(step.degrees));
        const DisplayRect before = rect(step.display);
        ASSERT_EQ(desk.mac->commit({{step.display, "rotation", step.degrees}}, true), 0);
        // Nothing turns before the desk's rotation settle of 100 ms.
        EXPECT_EQ(rect(step.display), before);
        desk.advance(100);
        ASSERT_EQ(windowServer.rotation(step.display), step.degrees);

        // Portrait means 90 or 270 degrees on display 2, whichever display just turned, so turning
        // display 1 must leave display 2's modes as they were.
        const bool dellPortrait = windowServer.rotation(2) == 90 || windowServer.rotation(2) == 270;
        const std::vector<WindowServerMode> modes = *windowServer.allDisplayModes(2, true);
        ASSERT_EQ(modes.size(), upright.size());
        for (size_t i = 0; i < modes.size(); ++i) {
            WindowServerMode expected = upright[i];
            if (dellPortrait) {
                std::swap(expected.width, expected.height);
                std::swap(expected.pixelWidth, expected.pixelHeight);
            }
            EXPECT_EQ(modes[i], expected);
        }
        const WindowServerMode current = *windowServer.currentDisplayMode(2);
        // Upright, the Dell's current mode is 1920 by 1080 points on 3840 by 2160 pixels; in
        // portrait the width becomes 1080 and the pixel height 3840.
        EXPECT_EQ(current.width, dellPortrait ? 1080 : 1920);
        EXPECT_EQ(current.pixelHeight, dellPortrait ? 3840 : 2160);
        EXPECT_EQ(privateWidth(0), dellPortrait ? 1080u : 1920u);
        EXPECT_EQ(rect(2).width, dellPortrait ? 1080 : 1920);
        EXPECT_EQ(rect(2).height, dellPortrait ? 1920 : 1080);

        // The arrangement is complete: the main display at the origin, nothing
        // overlapping, each display touching another.
        const DisplayRect rects[] = {rect(1), rect(2), rect(3)};
        EXPECT_EQ(rects[0].x, 0);
        EXPECT_EQ(rects[0].y, 0);
        // Every pair is tested in both orders, and a display passes the touch check if it touches
        // at least one other display.
        for (size_t a = 0; a < 3; ++a) {
            bool touching = false;
            for (size_t b = 0; b < 3; ++b) {
                if (a == b) continue;
                EXPECT_FALSE(rects[a].intersects(rects[b])) << a << " and " << b;
                touching = touching || rects[a].touches(rects[b]);
            }
            EXPECT_TRUE(touching) << a;
        }
    }
}

TEST(SimulatedMacState, UnreadableStateFileReadsAsAFreshSession) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    // The unplug is persisted in the state file, so display 3 is missing from the list afterwards.
    machine.mac->unplug(3);
    EXPECT_THAT(online(*machine.platform.windowServer), ElementsAre(1, 2));
    // Text that is not JSON makes the machine read the file as a new session, in which display 3
    // is online again.
    test::writeFileBytes(machine.statePath(), "{ not json");
    EXPECT_THAT(online(*machine.platform.windowServer), ElementsAre(1, 2, 3));
}

TEST(SimulatedMacState, UnwritableStateFileFailsTheChange) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    // A folder where the file must be.
    std::filesystem::create_directories(machine.statePath());
    // The commit cannot write its state, so it returns failure and display 2 stays active.
    EXPECT_EQ(machine.mac->commit({{2, "enabled", false}}, true), WindowServerStatus::failure);
    EXPECT_TRUE(machine.platform.windowServer->isActive(2));
}

TEST(SimulatedMacVirtualDisplays, ClassesAndSelectorsFollowTheFixture) {
    // The extra fixture hides one class and one selector, while the rest of the virtual display
    // layout stays available.
    SimulatedMachine machine(testMachine("three-displays-instant.json"),
                             parseJson(R"({"virtualDisplays": {"missingClasses": ["CGVirtualDisplayMode"],
                                          "missingSelectors": [{"class": "CGVirtualDisplay", "selector": "applySettings:"}]}})"));
    auto& classes = *machine.platform.virtualDisplayClasses;
    EXPECT_TRUE(classes.classExists("CGVirtualDisplay"));
    // A hidden class answers like one that never existed, and its instance selectors are
    // unavailable too.
    EXPECT_FALSE(classes.classExists("CGVirtualDisplayMode"));
    EXPECT_FALSE(classes.classExists("NSNothing"));
    EXPECT_TRUE(classes.instancesRespond("CGVirtualDisplay", "displayID"));
    EXPECT_FALSE(classes.instancesRespond("CGVirtualDisplay", "applySettings:"));
    EXPECT_FALSE(classes.instancesRespond("CGVirtualDisplayMode", "initWithWidth:height:refreshRate:"));
}

TEST(SimulatedMacVirtualDisplays, ComesOnlineAfterItsDelayAndLeavesAfterRelease) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"),
                             parseJson(R"({"settle": {"virtualDisplayOnline": 100, "virtualDisplayOffline": 50}})"));
    auto& classes = *machine.platform.virtualDisplayClasses;
    auto& windowServer = *machine.platform.windowServer;
    // Descriptor keys are set by name; an unknown key such as colour throws PlatformException.
    ObjectRef descriptor = classes.makeDescriptor();
    classes.setValue(descriptor, "name", std::string("Virtual"));
    classes.setValue(descriptor, "serialNumber", uint32_t{42});
    classes.setValue(descriptor, "maxPixelsWide", uint32_t{3840});
    classes.setValue(descriptor, "maxPixelsHigh", uint32_t{2160});
    EXPECT_THROW(classes.setValue(descriptor, "colour", true), PlatformException);
    ObjectRef display = classes.makeDisplay(descriptor);
    ASSERT_TRUE(display);
    const DisplayID id = classes.displayID(display);
    // The first virtual display is numbered 0x100, within the range the fixture check keeps its
    // own displays out of.
    EXPECT_EQ(id, 0x100u);
    ObjectRef settings = classes.makeSettings();
    classes.setValue(settings, "hiDPI", true);
    classes.setValue(settings, "modes", std::vector<ObjectRef>{classes.makeMode(1920, 1080, 60)});
    ASSERT_TRUE(classes.applySettings(display, settings));
    // Applying settings succeeds at once, but the display comes online only after the 100 ms
    // online settle.
    EXPECT_FALSE(windowServer.isOnline(id));
    machine.advance(100);
    EXPECT_TRUE(windowServer.isOnline(id));
    // With hiDPI set, the 1920 by 1080 mode reports 3840 pixels wide.
    EXPECT_EQ(windowServer.currentDisplayMode(id)->pixelWidth, 3840);
    // Placed to the right of the other displays.
    EXPECT_EQ(windowServer.bounds(id).x, 1512 + 1920);

    // Releasing the display reference starts the 50 ms offline settle. The display stays online
    // until that elapses and is then dropped from the machine's list.
    display.reset();
    EXPECT_TRUE(windowServer.isOnline(id));
    machine.advance(50);
    EXPECT_FALSE(windowServer.isOnline(id));
    EXPECT_THAT(machine.mac->virtualDisplays(), IsEmpty());
}

TEST(PlatformFactory, WithoutAMachineThereIsNoNativePlatform) {
    try {
        // A reader that finds no variable gives no machine to simulate, so the factory throws an
        // unavailable DisplayError carrying the demo hint.
        makeNativePlatform([](std::string_view) { return std::optional<std::string>(); });
        ADD_FAILURE();
    } catch (const DisplayError& error) {
        EXPECT_EQ(error.kind(), DisplayError::Kind::unavailable);
        EXPECT_STREQ(error.what(), "Native discovery requires macOS. Use --demo for simulated displays.");
    }
}

TEST(PlatformFactory, MachineAndStateComeFromTheEnvironment) {
    test::TempFolder folder;
    // LUMENTA_SIM_MACHINE names the fixture and LUMENTA_SIM_STATE names the state file, which here
    // sits in a temporary folder.
    std::map<std::string, std::string> environment{
        {"LUMENTA_SIM_MACHINE", shippedMachine("single.json").string()},
        {"LUMENTA_SIM_STATE", (folder / "state.json").string()}};
    auto reader = [&](std::string_view name) -> std::optional<std::string> {
        auto found = environment.find(std::string(name));
        if (found == environment.end()) return std::nullopt;
        return found->second;
    };
    PlatformServices platform = makeNativePlatform(reader);
    EXPECT_THAT(online(*platform.windowServer), ElementsAre(1));
    std::optional<DisplayTransaction> transaction;
    platform.windowServer->beginConfiguration(transaction);
    platform.windowServer->configureOrigin(*transaction, 1, 0, 0);
    // Completing with forSession writes the state file at the path taken from the environment.
    EXPECT_EQ(platform.windowServer->completeConfiguration(*transaction, ConfigureOption::forSession), 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "state.json"));

    // A machine path with no file behind it is refused as unavailable, and the message names the
    // file.
    environment["LUMENTA_SIM_MACHINE"] = (folder / "missing.json").string();
    try {
        makeNativePlatform(reader);
        ADD_FAILURE();
    } catch (const DisplayError& error) {
        EXPECT_EQ(error.kind(), DisplayError::Kind::unavailable);
        EXPECT_THAT(error.what(), HasSubstr("missing.json"));
    }
}

TEST(PlatformFactory, DefaultStateFileFollowsTheEnvironment) {
    auto reader = [](std::map<std::string, std::string> values) {
        return [values](std::string_view name) -> std::optional<std::string> {
            auto found = values.find(std::string(name));
            if (found == values.end()) return std::nullopt;
            return found->second;
        };
    };
    // An explicit LUMENTA_SIM_STATE wins over XDG_RUNTIME_DIR. With only XDG_RUNTIME_DIR, the file
    // goes in a lumenta-simulated-mac folder beneath it. With neither, it goes in a folder under
    // /tmp whose name starts with lumenta-simulated-mac-.
    EXPECT_EQ(SimulatedStateFile::defaultPath(reader({{"LUMENTA_SIM_STATE", "/x/s.json"}, {"XDG_RUNTIME_DIR", "/r"}})),
              std::filesystem::path("/x/s.json"));
    EXPECT_EQ(SimulatedStateFile::defaultPath(reader({{"XDG_RUNTIME_DIR", "/run/user/7"}})),
              std::filesystem::path("/run/user/7/lumenta-simulated-mac/state.json"));
    const auto fallback = SimulatedStateFile::defaultPath(reader({}));
    // rfind from position 0 returns 0 only when the path begins with the prefix.
    EXPECT_EQ(fallback.parent_path().string().rfind("/tmp/lumenta-simulated-mac-", 0), 0u);
}

}  // namespace
}  // namespace lumenta
