/*
 * Exercises the simulated Mac hardware that sits beneath the display code. It covers the
 * IORegistry tree of framebuffers and DCPAV service proxies built from a machine fixture, the
 * DDC/CI monitor that answers I2C writes and reads through the loaded IOAV service functions, and
 * the built-in panel's backlight symbols. Each test builds a desk machine with deskWith,
 * optionally editing its fixture JSON first. It then drives the machine only through platform
 * interfaces such as the registry and the symbol source, and checks the results against the
 * machine's own counters and journal. Requests and replies are spelled out as raw bytes, so the
 * responder is checked against fixed values.
 */
#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Json/JsonReader.h"
#include "DisplayMac/MonitorControls/IOAVFunctions.h"
#include "Platform/Backlight.h"
#include "Platform/Simulated/MachineFixture.h"
#include "Platform/Simulated/SimulatedHardware.h"
#include "tests/mac/DDCTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace lumenta {
namespace {

using test::deskWith;
using test::SimulatedMachine;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Bytes = std::vector<uint8_t>;

// --- the registry tree ---

TEST(SimulatedRegistry, DeskMachineLaysOutFramebuffersAndProxies) {
    // The empty edit keeps the desk fixture as shipped, where display 2 is the Dell monitor whose
    // entries are checked below.
    auto machine = deskWith([](Json&) {});
    IORegistry& registry = *machine->platform.ioRegistry;

    std::vector<IOService> framebuffers;
    // matchingServices returns 0 on success and hands out one reference per service, which is why
    // every entry found here is released at the end of the test.
    ASSERT_EQ(registry.matchingServices("IOMobileFramebuffer", framebuffers), 0);
    EXPECT_THAT(framebuffers, ElementsAre(0x10001u, 0x10002u, 0x10003u));
    // The property comes back as parsed JSON, so comparing it with parseJson checks structure and
    // numbers rather than string formatting.
    EXPECT_EQ(*registry.property(0x10002, "DisplayAttributes"),
              parseJson(R"({"ProductAttributes": {"LegacyManufacturerID": 4268, "ProductID": 16788,
                           "SerialNumber": 809782098, "ProductName": "DELL U2723QE"}})"));
    EXPECT_TRUE(registry.conformsTo(0x10002, "IOService"));
    EXPECT_FALSE(registry.conformsTo(0x10002, "DCPAVServiceProxy"));

    // Framebuffer parents are named disp0 (built in), dispext0, dispext1.
    std::vector<std::string> parentNames;
    for (const IOService framebuffer : framebuffers) {
        IOService parent = 0;
        // Each parent lookup takes its own reference and releases it within the iteration, so the
        // counts checked at the end reflect only the framebuffer and proxy lists.
        ASSERT_EQ(registry.parentEntry(framebuffer, kIOServicePlane, parent), 0);
        std::string name;
        ASSERT_EQ(registry.entryName(parent, name), 0);
        parentNames.push_back(name);
        registry.release(parent);
    }
    EXPECT_THAT(parentNames, ElementsAre("disp0", "dispext0", "dispext1"));

    // One proxy per display, beside it; the built-in one is embedded.
    std::vector<IOService> proxies;
    ASSERT_EQ(registry.matchingServices("DCPAVServiceProxy", proxies), 0);
    ASSERT_EQ(proxies.size(), 3u);
    std::vector<std::string> summary;
    for (const IOService proxy : proxies) {
        IOService parent = 0;
        ASSERT_EQ(registry.parentEntry(proxy, kIOServicePlane, parent), 0);
        std::string name;
        registry.entryName(parent, name);
        // Location is read off the proxy itself; pairing it with the parent's name shows the
        // embedded proxy under disp0 and the external ones under the dispext entries.
        summary.push_back(name + " " + registry.property(proxy, "Location")->get<std::string>());
        registry.release(parent);
    }
    EXPECT_THAT(summary, ElementsAre("disp0-dcpav-service-epic Embedded", "dispext0-dcpav-service-epic External",
                                     "dispext1-dcpav-service-epic External"));

    // Releasing the three framebuffers leaves the three proxy references outstanding, and
    // releasing those brings the count to zero. One more release of an already released proxy is
    // then recorded in excessReleases.
    for (const IOService service : framebuffers) registry.release(service);
    EXPECT_EQ(machine->mac->hardware().outstandingReferences(), 3);
    for (const IOService service : proxies) registry.release(service);
    EXPECT_EQ(machine->mac->hardware().outstandingReferences(), 0);
    registry.release(proxies[0]);
    EXPECT_EQ(machine->mac->hardware().excessReleases(), 1);
}

TEST(SimulatedRegistry, DescendantProxySitsBelowTheFramebufferWithItsProvider) {
    // A descendant proxy with depth 2 puts two bridge entries between framebuffer 0x10002 and the
    // proxy, and the provider class lands on the entry directly above the proxy.
    auto machine = deskWith([](Json& fixture) {
        fixture["displays"][1]["ddc"]["proxy"] = "descendant";
        fixture["displays"][1]["ddc"]["proxyDepth"] = 2;
        fixture["displays"][1]["ddc"]["providerClass"] = "AppleDCPMCDP29XX";
    });
    IORegistry& registry = *machine->platform.ioRegistry;
    std::vector<std::string> path;
    IOService service = 0x10002;
    // The loop walks three levels down from the framebuffer, requiring exactly one child at each
    // level.
    for (int level = 0; level < 3; ++level) {
        std::vector<IOService> children;
        ASSERT_EQ(registry.childEntries(service, kIOServicePlane, children), 0);
        ASSERT_EQ(children.size(), 1u);
        service = children[0];
        std::string name;
        registry.entryName(service, name);
        path.push_back(name);
        registry.release(service);
    }
    EXPECT_THAT(path, ElementsAre("dcpav-bridge", "dcpav-bridge", "DCPAVServiceProxy"));
    EXPECT_TRUE(registry.conformsTo(service, "DCPAVServiceProxy"));
    IOService parent = 0;
    registry.parentEntry(service, kIOServicePlane, parent);
    // The provider class is a property of the proxy's parent, the second bridge, not of the proxy.
    EXPECT_EQ(registry.property(parent, "EPICProviderClass"), Json("AppleDCPMCDP29XX"));
    registry.release(parent);
    // A missing property comes back as an empty optional rather than as an error status.
    EXPECT_EQ(registry.property(service, "Nothing"), std::nullopt);
}

TEST(SimulatedRegistry, FixtureDDCObjectsAreChecked) {
    struct Case {
        const char* ddc;
        const char* problem;
    };
    // Each fixture puts one bad ddc object on a one-display machine, and the expected text is a
    // substring of the error, usually the JSON path of the offending field. A maximum of 70000
    // does not fit the two bytes a VCP reply gives it. "0x10" and "0X10" together are refused as a
    // repeat.
    const Case cases[] = {
        {R"({"vcp": {"16": {"current": 1, "maximum": 2}}})", "displays[0].ddc.vcp.16"},
        {R"({"vcp": {"0x10": {"current": 1, "maximum": 70000}}})", "displays[0].ddc.vcp.0x10.maximum"},
        {R"({"vcp": {"0x10": {"current": 1, "maximum": 2}, "0X10": {"current": 1, "maximum": 2}}})", "repeats"},
        {R"({"proxy": "sideways"})", "displays[0].ddc.proxy"},
        {R"({"proxyDepth": -1})", "displays[0].ddc.proxyDepth"},
        {R"({"replyDelay": -5})", "displays[0].ddc.replyDelay"},
        {R"({"framebuffer": {"vendor": "Dell"}})", "displays[0].ddc.framebuffer.vendor"},
    };
    for (const Case& c : cases) {
        Json fixture = parseJson(R"({"displays": [{"id": 1, "name": "M", "modes": []}]})");
        fixture["displays"][0]["ddc"] = parseJson(c.ddc);
        try {
            // parse must throw JsonDecodingError; returning normally records a failure that names
            // the accepted ddc object.
            MachineFixture::parse(fixture.dump());
            ADD_FAILURE() << c.ddc << " was accepted";
        } catch (const JsonDecodingError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.problem)) << c.ddc;
        }
    }
}

// --- the DDC/CI responder over the AV service functions ---

struct Bus {
    // Owns the simulated desk. Members are destroyed in reverse order, so dell and io go before
    // the machine they refer to.
    std::unique_ptr<SimulatedMachine> machine;
    IOAVFunctions io;
    AVServiceRef dell;

    // Loads the IOAV functions from the machine's symbol source and opens an AV service on display
    // 2's proxy; the fixture edit runs before the machine is built.
    explicit Bus(const std::function<void(Json&)>& edit = [](Json&) {}) : machine(deskWith(edit)) {
        io = *IOAVFunctions::load(*machine->platform.symbols);
        dell = io.create(nullptr, machine->mac->hardware().registry().proxy(2));
    }
    // The defaults are the monitor's chip 0x37 and sub-address 0x51, which the hand-built
    // checksums assume; tests override them to reach a wrong chip or sub-address 0x50.
    int32_t write(const Bytes& bytes, uint32_t chip = 0x37, uint32_t dataAddress = 0x51) {
        return io.write(dell, chip, dataAddress, bytes.data(), static_cast<uint32_t>(bytes.size()));
    }
    std::pair<int32_t, Bytes> read(uint32_t chip = 0x37, uint32_t length = 11) {
        // The buffer starts filled with 0xEE, so any byte the read leaves untouched shows up in
        // the comparison.
        Bytes buffer(length, 0xEE);
        const int32_t status = io.read(dell, chip, 0x51, buffer.data(), length);
        return {status, buffer};
    }
};

// Requests built here by hand, so the responder is checked against known bytes.
const Bytes kGetLuminance{0x82, 0x01, 0x10, 0xAC};
// Each request is a length byte (0x80 plus count), an opcode, VCP code 0x10, for a Set a 16-bit
// value high byte first, and then a checksum. The checksum XORs destination 0x6E and sub-address
// 0x51 into the bytes. For example, 0x6E^0x51^0x84^0x03^0x10^0x00^0x32 = 0x9A, and the Get comes
// out as 0xAC the same way.
const Bytes kSetLuminance50{0x84, 0x03, 0x10, 0x00, 0x32, 0x9A};

// XORs every byte; over a whole valid reply, checksum included, the result is 0x50.
uint8_t xorOf(const Bytes& bytes) {
    uint8_t value = 0;
    for (const uint8_t byte : bytes) value ^= byte;
    return value;
}

TEST(SimulatedMonitor, AnswersGetAndAppliesSet) {
    Bus bus;
    ASSERT_NE(bus.dell, nullptr);
    ASSERT_EQ(bus.write(kGetLuminance), 0);
    auto [status, reply] = bus.read();
    EXPECT_EQ(status, 0);
    // The reply reads as source 0x6E, length 0x88, opcode 0x02, result 0x00, code 0x10, type 0x00,
    // maximum 0x0064 = 100, current 0x003C = 60, and checksum 0xFC.
    EXPECT_EQ(reply, (Bytes{0x6E, 0x88, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x3C, 0xFC}));
    EXPECT_EQ(xorOf(reply), 0x50);

    ASSERT_EQ(bus.write(kSetLuminance50), 0);
    // The Set of 0x0032 = 50 lands in the machine's VCP table and keeps the maximum of 100.
    EXPECT_EQ(bus.machine->mac->hardware().vcp(2, 0x10), (FixtureVCPValue{.current = 50, .maximum = 100}));

    // A longer read gets the reply and zeros after it.
    bus.write(kGetLuminance);
    auto [longStatus, longReply] = bus.read(0x37, 13);
    EXPECT_EQ(longStatus, 0);
    // Current is now 0x32 = 50, and the checksum moves from 0xFC to 0xF2, since 0x3C ^ 0x32 = 0x0E
    // and 0xFC ^ 0x0E = 0xF2.
    EXPECT_EQ(longReply, (Bytes{0x6E, 0x88, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x32, 0xF2, 0x00, 0x00}));

    // The journal records each write with its display number, chip, sub-address and bytes in hex,
    // so the first entry is the first Get.
    EXPECT_THAT(bus.machine->mac->journal("IOAVServiceWriteI2C").front(),
                "IOAVServiceWriteI2C(2, 0x37, 0x51, [82 01 10 AC])");
}

TEST(SimulatedMonitor, IgnoresRequestsItCannotTrust) {
    struct Case {
        const char* name;
        Bytes request;
        uint32_t dataAddress;
    };
    // Every case is acknowledged on the bus but counted as ignored. They are: a checksum off by
    // one; a Set checksummed for 0x51 but sent to 0x50, which would need 0x9B; a length byte of
    // 0x83 with only two bytes after it; and opcode 0x07 with a valid checksum of 0xAA.
    const Case cases[] = {
        {"bad checksum on a Get", {0x82, 0x01, 0x10, 0xAD}, 0x51},
        {"bad checksum on a Set", {0x84, 0x03, 0x10, 0x00, 0x32, 0x9B}, 0x51},
        {"checksum of the other sub-address", {0x84, 0x03, 0x10, 0x00, 0x32, 0x9A}, 0x50},
        {"length byte that does not fit", {0x83, 0x01, 0x10, 0xAD}, 0x51},
        {"unknown opcode", {0x82, 0x07, 0x10, 0xAA}, 0x51},
    };
    for (const Case& c : cases) {
        Bus bus;
        // The bytes are acknowledged on the bus, then thrown away.
        EXPECT_EQ(bus.write(c.request, 0x37, c.dataAddress), 0) << c.name;
        EXPECT_EQ(bus.machine->mac->hardware().ignoredRequests(2), 1) << c.name;
        // With the request thrown away there is nothing to read, so the read is not acknowledged
        // and luminance stays at the fixture's 60.
        EXPECT_NE(bus.read().first, 0) << c.name;
        EXPECT_EQ(bus.machine->mac->hardware().vcp(2, 0x10)->current, 60) << c.name;
    }
}

TEST(SimulatedMonitor, SetsOnlyWhatItSupportsWithinRange) {
    Bus bus;
    bus.write({0x84, 0x03, 0x10, 0x00, 0x65, 0xCD});  // 101 > maximum 100
    EXPECT_EQ(bus.machine->mac->hardware().vcp(2, 0x10)->current, 60);
    bus.write({0x84, 0x03, 0xD6, 0x00, 0x01, 0x6F});  // power mode: not in the Dell's table
    EXPECT_EQ(bus.machine->mac->hardware().vcp(2, 0xD6), std::nullopt);
    // Both Sets above carry valid checksums, so neither counts as ignored; an out-of-range value
    // or a code missing from the table is simply not applied.
    EXPECT_EQ(bus.machine->mac->hardware().ignoredRequests(2), 0);
    // An input switch at the alternate sub-address.
    bus.write({0x84, 0x03, 0x60, 0x00, 0x0F, 0xD6}, 0x37, 0x50);
    // At 0x50 the checksum starts from 0x6E ^ 0x50 = 0x3E, so 0xD6 and 0xC8 are the valid
    // checksums for values 15 and 17. Each Set overwrites the one before it.
    EXPECT_EQ(bus.machine->mac->hardware().vcp(2, 0x60)->current, 15);
    bus.write({0x84, 0x03, 0x60, 0x00, 0x11, 0xC8}, 0x37, 0x50);
    EXPECT_EQ(bus.machine->mac->hardware().vcp(2, 0x60)->current, 17);
}

TEST(SimulatedMonitor, ArmedRepliesAndBusFaults) {
    struct Case {
        const char* name;
        std::function<void(SimulatedMac&)> arm;
        int32_t writeStatus;
        bool readAcknowledged;
        Bytes reply;
    };
    const Bytes good{0x6E, 0x88, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x3C, 0xFC};
    // Each case arms one fault before a Get of luminance. Reply faults acknowledge both the write
    // and the read but alter the bytes. badChecksum keeps the content with checksum 0xA6, and
    // empty gives eleven zeros. malformed changes the length byte to 0x87 and wrongCode changes
    // the code to 0x11, both with consistent checksums. unsupported sets the result byte to 0x01
    // and zeros the values. An injected write fault hits only its own display, and unplugging
    // returns noDevice.
    const Case cases[] = {
        {"bad checksum", [](SimulatedMac& mac) { mac.hardware().arm(2, DDCReplyFault::badChecksum); }, 0, true,
         {0x6E, 0x88, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x3C, 0xA6}},
        {"empty", [](SimulatedMac& mac) { mac.hardware().arm(2, DDCReplyFault::empty); }, 0, true, Bytes(11, 0)},
        {"malformed", [](SimulatedMac& mac) { mac.hardware().arm(2, DDCReplyFault::malformed); }, 0, true,
         {0x6E, 0x87, 0x02, 0x00, 0x10, 0x00, 0x00, 0x64, 0x00, 0x3C, 0xF3}},
        {"wrong code", [](SimulatedMac& mac) { mac.hardware().arm(2, DDCReplyFault::wrongCode); }, 0, true,
         {0x6E, 0x88, 0x02, 0x00, 0x11, 0x00, 0x00, 0x64, 0x00, 0x3C, 0xFD}},
        {"unsupported", [](SimulatedMac& mac) { mac.hardware().arm(2, DDCReplyFault::unsupported); }, 0, true,
         {0x6E, 0x88, 0x02, 0x01, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00, 0xA5}},
        {"no reply", [](SimulatedMac& mac) { mac.hardware().arm(2, DDCReplyFault::noReply); }, 0, false, {}},
        {"write not acknowledged",
         [](SimulatedMac& mac) { mac.inject(Fault{.call = "IOAVServiceWriteI2C", .display = 2, .status = -1}); },
         -1, false, {}},
        {"a fault for another display",
         [](SimulatedMac& mac) { mac.inject(Fault{.call = "IOAVServiceWriteI2C", .display = 3, .status = -1}); },
         0, true, good},
        {"monitor unplugged", [](SimulatedMac& mac) { mac.unplug(2); }, IORegistryStatus::noDevice, false, {}},
    };
    for (const Case& c : cases) {
        Bus bus;
        c.arm(*bus.machine->mac);
        EXPECT_EQ(bus.write(kGetLuminance), c.writeStatus) << c.name;
        auto [status, reply] = bus.read();
        // Only acknowledgement is compared here; an unacknowledged read's buffer is not examined.
        EXPECT_EQ(status == 0, c.readAcknowledged) << c.name;
        if (c.readAcknowledged) {
            EXPECT_EQ(reply, c.reply) << c.name;
        }
        // An armed fault spends itself on one reply.
        bus.write(kGetLuminance);
        // Only cases whose first write succeeded expect the second Get to read back the unaltered
        // reply.
        if (c.writeStatus == 0) {
            EXPECT_EQ(bus.read().second, good) << c.name;
        }
    }
}

TEST(SimulatedMonitor, ListensOnlyOnItsOwnChip) {
    Bus plain;
    // As shipped, display 2's monitor answers only chip 0x37; writes to other chips get
    // notResponding.
    EXPECT_EQ(plain.write(kGetLuminance, 0xB7), IORegistryStatus::notResponding);
    EXPECT_EQ(plain.write(kGetLuminance, 0x50), IORegistryStatus::notResponding);

    // With this provider class set, the same monitor answers on chip 0xB7 and stops answering
    // 0x37.
    Bus behindChip([](Json& fixture) { fixture["displays"][1]["ddc"]["providerClass"] = "AppleDCPMCDP29XX"; });
    EXPECT_EQ(behindChip.write(kGetLuminance, 0x37), IORegistryStatus::notResponding);
    EXPECT_EQ(behindChip.write(kGetLuminance, 0xB7), 0);
    EXPECT_EQ(behindChip.read(0xB7).first, 0);
}

TEST(SimulatedMonitor, ReplyIsReadyOnlyAfterItsDelay) {
    // The delay is 20 ms, so advancing 19 leaves the reply one millisecond short.
    Bus bus([](Json& fixture) { fixture["displays"][1]["ddc"]["replyDelay"] = 20; });
    bus.write(kGetLuminance);
    bus.machine->advance(19);
    EXPECT_EQ(bus.read().first, IORegistryStatus::notResponding);
    // The early read does not spend the request.
    bus.machine->advance(1);
    EXPECT_EQ(bus.read().first, 0);
}

TEST(SimulatedMonitor, ServicesOnlyForProxies) {
    Bus bus;
    // Only a proxy entry yields a service. The framebuffer 0x10002 and entry 0 both give null and
    // leave the live count at one, which is the Bus's own service.
    EXPECT_EQ(bus.io.create(nullptr, 0x10002), nullptr);
    EXPECT_EQ(bus.io.create(nullptr, 0), nullptr);
    EXPECT_EQ(bus.machine->mac->hardware().liveAVServices(), 1);
    // Dropping the last reference ends the service, and the hardware's count sees it at once.
    bus.dell.reset();
    EXPECT_EQ(bus.machine->mac->hardware().liveAVServices(), 0);
}

// --- the backlight ---

TEST(SimulatedBacklight, ReadsAndSetsTheBuiltInPanel) {
    auto machine = deskWith([](Json&) {});
    SymbolSource& symbols = *machine->platform.symbols;
    // DisplayServices is opened through the simulated symbol source, and each brightness entry
    // point is looked up with its own signature.
    const auto library = symbols.open(kDisplayServicesPath, kOpenLazyLocal);
    ASSERT_TRUE(library);
    auto get = symbols.lookup<BacklightSymbol::GetBrightness>(library, BacklightSymbol::kGetBrightness);
    auto set = symbols.lookup<BacklightSymbol::SetBrightness>(library, BacklightSymbol::kSetBrightness);
    ASSERT_TRUE(get && set);

    float level = -1;
    // Display 1 is the built-in panel and starts at the fixture's level of 0.8.
    EXPECT_EQ(get(1, &level), 0);
    EXPECT_FLOAT_EQ(level, 0.8f);
    EXPECT_EQ(set(1, 0.25f), 0);
    EXPECT_EQ(get(1, &level), 0);
    EXPECT_FLOAT_EQ(level, 0.25f);
    // A level above 1 and NaN are both refused with badArgument, leaving the stored level at 0.25.
    EXPECT_EQ(set(1, 1.5f), IORegistryStatus::badArgument);
    EXPECT_EQ(set(1, std::nanf("")), IORegistryStatus::badArgument);
    EXPECT_EQ(machine->mac->hardware().backlightLevel(1), 0.25f);

    // Monitors have no backlight here; nor does a display that is off.
    EXPECT_EQ(get(2, &level), SimulatedHardware::kNoBacklight);
    EXPECT_EQ(set(2, 0.5f), SimulatedHardware::kNoBacklight);
    // Once unplugged, the panel reports kNoBacklight just like a monitor.
    machine->mac->unplug(1);
    EXPECT_EQ(get(1, &level), SimulatedHardware::kNoBacklight);
}

}  // namespace
}  // namespace lumenta
