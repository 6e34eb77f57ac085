/*
 * Tests VirtualDisplayController and LUVirtualDisplayHandle against a simulated Mac built from a
 * three-display fixture. Each test makes a SimulatedMachine, sometimes with a JSON patch or
 * injected faults, and hands its virtualDisplayClasses to a controller or handle. It then checks
 * the controller's answers against the machine's journal of API calls, its records of virtual
 * displays and the window server's online state. Faults are matched by call name, and their skip
 * and times counts make one chosen call fail once at a chosen point.
 */
#include "DisplayCore/Json/JsonReader.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayMac/VirtualDisplays/VirtualDisplayController.h"
#include "tests/mac/SimulatedMachine.h"
#include "tests/support/ThrownError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumenta {
namespace {

using test::SimulatedMachine;
using test::testMachine;
using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Each call gets a fresh random id, so two definitions with the same serial still differ in id.
// The 110 pixels per inch and the two 60 Hz modes, 1920x1080 and 1280x720, are fixed, and the
// expected sizes in the descriptor test are derived from them.
VirtualDisplayDefinition definition(uint32_t serial, std::string name = "Virtual", bool hiDPI = true) {
    return VirtualDisplayDefinition{.id = Uuid::random(), .name = std::move(name), .serialNumber = serial,
                                    .hiDPI = hiDPI, .pixelsPerInch = 110,
                                    .modes = {{.width = 1920, .height = 1080, .refreshRate = 60},
                                              {.width = 1280, .height = 720, .refreshRate = 60}},
                                    .connectAtLaunch = true};
}

// Returns what() of the Error that call throws. An exception of another type escapes and fails the
// test. If nothing is thrown, it records a failure and returns an empty string, so the caller's
// comparison also fails.
template <class Error, class Call>
std::string messageOf(Call&& call) {
    try {
        call();
    } catch (const Error& error) {
        return error.what();
    }
    ADD_FAILURE() << "nothing was thrown";
    return {};
}

class VirtualDisplayControllerTest : public ::testing::Test {
protected:
    // machine is declared before controller, so it is built first; the controller needs the
    // machine's virtualDisplayClasses. The patch is applied over the fixture and defaults to an
    // empty object.
    explicit VirtualDisplayControllerTest(const Json& patch = Json::object())
        : machine(testMachine("three-displays-instant.json"), patch), controller(machine.platform.virtualDisplayClasses) {}

    // Counts how many display objects were created over the test, which can differ from how many
    // are connected now.
    size_t creations() const { return machine.mac->journal("CGVirtualDisplay.initWithDescriptor:").size(); }

    SimulatedMachine machine;
    VirtualDisplayController controller;
};

// Connecting an identical definition again answers with the existing display and creates nothing.
// A changed definition is refused while its display is connected.
TEST_F(VirtualDisplayControllerTest, SameDefinitionReusesItsDisplayAndAChangedOneIsRefused) {
    const auto first = definition(5);
    const uint32_t id = controller.connect(first);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(controller.connect(first), id);
    EXPECT_EQ(creations(), 1u);
    EXPECT_TRUE(machine.platform.windowServer->isOnline(id));

    auto renamed = first;
    renamed.name = "Renamed";
    EXPECT_EQ(messageOf<DisplayError>([&] { controller.connect(renamed); }),
              "Disconnect this virtual display before changing its definition.");
    // The refused connect leaves the original id mapping in place.
    EXPECT_EQ(controller.displayID(first.id), id);
}

// After sixteen are connected, a new definition is refused.
TEST_F(VirtualDisplayControllerTest, AtMostSixteenAtATime) {
    std::vector<VirtualDisplayDefinition> definitions;
    for (uint32_t serial = 1; serial <= 16; ++serial) {
        definitions.push_back(definition(serial));
        controller.connect(definitions.back());
    }
    EXPECT_EQ(messageOf<DisplayError>([&] { controller.connect(definition(17)); }),
              "At most 16 virtual displays can be connected.");
    // An unchanged definition that is already connected still answers.
    EXPECT_EQ(controller.connect(definitions[3]), *controller.displayID(definitions[3].id));
    EXPECT_THAT(controller.connectedDisplayIDs(), SizeIs(16));
}

// Serial uniqueness applies only among connected displays: once first is disconnected, second with
// the same serial connects.
TEST_F(VirtualDisplayControllerTest, NoTwoConnectedDisplaysShareASerialNumber) {
    const auto first = definition(9, "First");
    const auto second = definition(9, "Second");
    controller.connect(first);
    EXPECT_EQ(messageOf<DisplayError>([&] { controller.connect(second); }),
              "Another connected virtual display uses this serial number.");
    controller.disconnect(first.id);
    EXPECT_NO_THROW(controller.connect(second));
}

// Serial 0 fails the definition's own validation, and that check runs before any display object is
// created.
TEST_F(VirtualDisplayControllerTest, DefinitionBreakingACatalogRuleIsRefusedFirst) {
    auto broken = definition(0);
    EXPECT_EQ(messageOf<DisplayError>([&] { controller.connect(broken); }),
              "Invalid virtual display name, serial, density, or mode list.");
    EXPECT_EQ(creations(), 0u);
}

TEST_F(VirtualDisplayControllerTest, NameLongInUTF16IsRefusedByTheHandle) {
    std::string name;
    for (int i = 0; i < 100; ++i) name += "\xF0\x9F\x98\x80";  // one character, two UTF-16 units
    const auto wide = definition(3, name);
    // validate accepts the name, so the refusal below comes from the handle's check and arrives as
    // VirtualDisplayError rather than DisplayError.
    EXPECT_NO_THROW(wide.validate());
    EXPECT_EQ(messageOf<VirtualDisplayError>([&] { controller.connect(wide); }), "Invalid virtual display definition.");
    EXPECT_THAT(controller.connectedDisplayIDs(), IsEmpty());
}

TEST_F(VirtualDisplayControllerTest, DescriptorCarriesSizeColourAndIdentity) {
    // Serials 21 and 22 differ, so the first display can stay connected while the second is made.
    // Both records are then looked up by serial.
    for (const bool hiDPI : {true, false}) {
        SCOPED_TRACE(hiDPI);
        const auto made = definition(hiDPI ? 21 : 22, "Desk", hiDPI);
        controller.connect(made);
        const auto records = machine.mac->virtualDisplays();
        const auto record = std::find_if(records.begin(), records.end(),
                                         [&](const auto& r) { return r.serialNumber == made.serialNumber; });
        ASSERT_NE(record, records.end());
        // HiDPI doubles the largest mode: 1920x1080 becomes 3840x2160.
        EXPECT_EQ(record->maxPixelsWide, hiDPI ? 3840u : 1920u);
        EXPECT_EQ(record->maxPixelsHigh, hiDPI ? 2160u : 1080u);
        // Millimetres are the maximum pixels divided by 110 ppi, times 25.4. For example, 1920 /
        // 110 * 25.4 ≈ 443.35 and 1080 / 110 * 25.4 ≈ 249.38; the hiDPI figures double these.
        EXPECT_NEAR(record->widthMillimetres, hiDPI ? 886.69 : 443.35, 0.01);
        EXPECT_NEAR(record->heightMillimetres, hiDPI ? 498.76 : 249.38, 0.01);
        EXPECT_EQ(record->vendorID, 0x4C55u);
        EXPECT_EQ(record->productID, 1u);
        EXPECT_EQ(record->hiDPI, hiDPI);
        EXPECT_THAT(record->modes, SizeIs(2));
    }
    EXPECT_THAT(machine.mac->journal("CGVirtualDisplayDescriptor.setWhitePoint:"),
                Contains("CGVirtualDisplayDescriptor.setWhitePoint:(0.3127, 0.329)"));
    EXPECT_THAT(machine.mac->journal("CGVirtualDisplayDescriptor.setQueue:"),
                Contains("CGVirtualDisplayDescriptor.setQueue:(main queue)"));
}

TEST_F(VirtualDisplayControllerTest, DisconnectRemovesTheDisplayAndUnknownIdsChangeNothing) {
    const auto made = definition(4);
    const uint32_t id = controller.connect(made);
    controller.disconnect(Uuid::random());
    EXPECT_EQ(controller.displayID(made.id), id);
    controller.disconnect(made.id);
    EXPECT_EQ(controller.displayID(made.id), std::nullopt);
    EXPECT_FALSE(machine.platform.windowServer->isOnline(id));
    controller.disconnect(made.id);
}

TEST_F(VirtualDisplayControllerTest, DisconnectAllRemovesEveryDisplay) {
    const uint32_t a = controller.connect(definition(1));
    const uint32_t b = controller.connect(definition(2));
    controller.disconnectAll();
    EXPECT_THAT(controller.connectedDisplayIDs(), IsEmpty());
    EXPECT_FALSE(machine.platform.windowServer->isOnline(a));
    EXPECT_FALSE(machine.platform.windowServer->isOnline(b));
}

// Each case uses a fresh machine, so an injected fault cannot carry into the next case. An
// exception thrown by an API call is reported as "Virtual display API failed:" followed by its
// reason, or by its name when it has no reason. A refused display or display ID gets a separate
// message.
TEST_F(VirtualDisplayControllerTest, ExceptionMidCreationLeavesNothingBehind) {
    struct Case {
        Fault fault;
        const char* message;
    };
    const std::vector<Case> cases{
        {Fault{.call = "CGVirtualDisplay.applySettings:", .exceptionName = "NSInternalInconsistencyException",
               .exceptionReason = "Display server went away"},
         "Virtual display API failed: Display server went away"},
        {Fault{.call = "CGVirtualDisplaySettings.setModes:", .exceptionName = "NSRangeException"},
         "Virtual display API failed: NSRangeException"},
        {Fault{.call = "CGVirtualDisplayMode.initWithWidth:height:refreshRate:", .refuse = true},
         "Virtual display API failed: macOS rejected a virtual display mode."},
        {Fault{.call = "CGVirtualDisplay.displayID", .refuse = true},
         "macOS rejected the virtual display or its settings."},
        {Fault{.call = "CGVirtualDisplay.initWithDescriptor:", .refuse = true},
         "macOS rejected the virtual display or its settings."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault.call);
        SimulatedMachine fresh(testMachine("three-displays-instant.json"));
        fresh.mac->inject(c.fault);
        VirtualDisplayController local(fresh.platform.virtualDisplayClasses);
        const auto made = definition(8);
        EXPECT_EQ(messageOf<VirtualDisplayError>([&] { local.connect(made); }), c.message);
        // Nothing may remain afterwards: not in the controller, not in the machine's records, and
        // not online beyond the fixture's three displays.
        EXPECT_THAT(local.connectedDisplayIDs(), IsEmpty());
        EXPECT_THAT(fresh.mac->virtualDisplays(), IsEmpty());
        uint32_t count = 0;
        // The count is returned through the out-parameter.
        fresh.platform.windowServer->onlineDisplayCount(count);
        EXPECT_EQ(count, 3u);
    }
}

TEST_F(VirtualDisplayControllerTest, SupportLostAfterTheControllersCheckIsReportedByTheHandle) {
    // The controller's check looks up the four classes; the handle's own check finds the first gone.
    machine.mac->inject(Fault{.call = "NSClassFromString", .refuse = true, .skip = 4, .times = 1});
    const auto made = definition(8);
    EXPECT_EQ(messageOf<VirtualDisplayError>([&] { controller.connect(made); }),
              "This macOS version does not expose the required virtual display API.");
    EXPECT_THAT(controller.connectedDisplayIDs(), IsEmpty());
    // No descriptor was ever initialised, so the failure came before any object was built.
    EXPECT_THAT(machine.mac->journal("CGVirtualDisplayDescriptor.init"), IsEmpty());
    EXPECT_THAT(machine.mac->virtualDisplays(), IsEmpty());
    // Back again, the same definition connects.
    EXPECT_NE(controller.connect(made), 0u);
}

TEST_F(VirtualDisplayControllerTest, ConnectAtLaunchReportsEachFailureAndGoesOn) {
    auto first = definition(1, "One");
    auto second = definition(2, "Two");
    auto third = definition(3, "Three");
    auto manual = definition(4, "Manual");
    manual.connectAtLaunch = false;
    // The second definition's first mode is refused (the first definition made two modes).
    machine.mac->inject(Fault{.call = "CGVirtualDisplayMode.initWithWidth:height:refreshRate:", .refuse = true,
                              .skip = 2, .times = 1});
    // Failures are returned per definition id, and later definitions are still attempted. manual
    // is skipped because its connectAtLaunch is false.
    const auto failures =
        controller.connectAtLaunch(VirtualDisplayCatalog{.definitions = {first, second, manual, third}});
    ASSERT_THAT(failures, SizeIs(1));
    EXPECT_EQ(failures.at(second.id), "Virtual display API failed: macOS rejected a virtual display mode.");
    EXPECT_TRUE(controller.displayID(first.id));
    EXPECT_TRUE(controller.displayID(third.id));
    EXPECT_FALSE(controller.displayID(manual.id));

    // A catalog that breaks its rules connects nothing.
    VirtualDisplayController other(machine.platform.virtualDisplayClasses);
    // Two definitions with serial 7 break a catalog rule, so the whole call throws before
    // connecting any display.
    EXPECT_THROW(other.connectAtLaunch(VirtualDisplayCatalog{.definitions = {definition(7), definition(7)}}),
                 DisplayError);
    EXPECT_THAT(other.connectedDisplayIDs(), IsEmpty());
}

// Each parameter is a JSON patch that removes one class or one selector from the simulated API.
class VirtualDisplaysUnsupported : public ::testing::TestWithParam<const char*> {};

TEST_P(VirtualDisplaysUnsupported, MissingClassOrSelectorIsReportedBeforeAnythingIsCreated) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"), parseJson(GetParam()));
    VirtualDisplayController controller(machine.platform.virtualDisplayClasses);
    // isSupported already reports false before any connect is attempted.
    EXPECT_FALSE(controller.isSupported());
    try {
        controller.connect(definition(1));
        ADD_FAILURE();
    } catch (const DisplayError& error) {
        EXPECT_EQ(error.kind(), DisplayError::Kind::unavailable);
        EXPECT_STREQ(error.what(), "The private CoreGraphics virtual display API is unavailable on this macOS version.");
    }
    EXPECT_THAT(machine.mac->journal("CGVirtualDisplayDescriptor.init"), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, VirtualDisplaysUnsupported,
    ::testing::Values(R"({"virtualDisplays": {"missingClasses": ["CGVirtualDisplaySettings"]}})",
                      R"({"virtualDisplays": {"missingSelectors": [{"class": "CGVirtualDisplayDescriptor", "selector": "setWhitePoint:"}]}})",
                      R"({"virtualDisplays": {"missingSelectors": [{"class": "CGVirtualDisplay", "selector": "displayID"}]}})"));

// close takes the display offline and resets displayID to 0. A second close adds no further
// dealloc.
TEST(LUVirtualDisplayHandle, CloseForgetsTheDisplayOnce) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    std::optional<VirtualDisplayError> error;
    // create returns null on failure and writes the reason into the optional out-parameter when
    // one is given.
    auto handle = LUVirtualDisplayHandle::create(*machine.platform.virtualDisplayClasses, "Handle", 1, false, 100,
                                                 {{{"width", 1024}, {"height", 768}, {"refreshRate", 60}}}, &error);
    ASSERT_TRUE(handle) << (error ? error->what() : "");
    const uint32_t id = handle->displayID();
    EXPECT_TRUE(machine.platform.windowServer->isOnline(id));
    handle->close();
    EXPECT_EQ(handle->displayID(), 0u);
    EXPECT_FALSE(machine.platform.windowServer->isOnline(id));
    handle->close();
    EXPECT_THAT(machine.mac->journal("CGVirtualDisplay.dealloc"), SizeIs(1));
}

TEST(LUVirtualDisplayHandle, ValidatesItsOwnArguments) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    using Modes = std::vector<LUVirtualDisplayHandle::ModeDictionary>;
    struct Case {
        const char* name;
        uint32_t serial;
        double ppi;
        Modes modes;
    };
    const Modes good{{{"width", 1024}, {"height", 768}, {"refreshRate", 60}}};
    // Each case breaks one argument rule while keeping the others valid: an empty name, serial 0,
    // a density of 49.9 or NaN, no modes, a fractional width, a missing height, a refresh rate of
    // 240.5, or a width of 8193.
    const std::vector<Case> cases{
        {"", 1, 100, good},
        {"A", 0, 100, good},
        {"A", 1, 49.9, good},
        {"A", 1, std::numeric_limits<double>::quiet_NaN(), good},
        {"A", 1, 100, {}},
        {"A", 1, 100, {{{"width", 1024.5}, {"height", 768}, {"refreshRate", 60}}}},
        {"A", 1, 100, {{{"width", 1024}, {"refreshRate", 60}}}},
        {"A", 1, 100, {{{"width", 1024}, {"height", 768}, {"refreshRate", 240.5}}}},
        {"A", 1, 100, {{{"width", 8193}, {"height", 768}, {"refreshRate", 60}}}},
    };
    for (const Case& c : cases) {
        std::optional<VirtualDisplayError> error;
        EXPECT_FALSE(LUVirtualDisplayHandle::create(*machine.platform.virtualDisplayClasses, c.name, c.serial, false,
                                                    c.ppi, c.modes, &error));
        ASSERT_TRUE(error);
        EXPECT_STREQ(error->what(), "Invalid virtual display definition.");
    }
    // Without an out-parameter the failure is silent.
    EXPECT_FALSE(LUVirtualDisplayHandle::create(*machine.platform.virtualDisplayClasses, "", 1, false, 100, good,
                                                nullptr));
    // None of these refusals reached the descriptor, so the arguments are checked before any API
    // object is made.
    EXPECT_THAT(machine.mac->journal("CGVirtualDisplayDescriptor.init"), IsEmpty());
}

TEST(VirtualDisplayControllerWithoutClasses, IsUnsupportedAndRefusesToConnect) {
    // With no classes at all, the controller reports the same unavailable error as when a class or
    // selector is missing.
    VirtualDisplayController controller(nullptr);
    EXPECT_FALSE(controller.isSupported());
    EXPECT_STREQ(test::thrownDisplayError([&] { controller.connect(definition(1)); }).what(),
                 "The private CoreGraphics virtual display API is unavailable on this macOS version.");
}

}  // namespace
}  // namespace lumenta
