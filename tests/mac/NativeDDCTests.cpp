/*
 * Tests NativeDDC, which finds a monitor's DDC channel through a simulated IOKit registry and
 * reads it through the AV service I2C functions. Each test builds the simulated desk machine with
 * deskWith, editing its JSON fixture to vary registry layout, symbols, connection or identity.
 * Tests then check the channel found (chip, label, timing, readings), the call journal, and that
 * each registry reference taken is released exactly once. Cache tests cover reuse, rediscovery
 * when a UUID moves to another system display number, invalidation after a failure, and concurrent
 * lookups.
 */
#include "DisplayCore/Codecs/DDC.h"
#include "DisplayCore/Json/JsonReader.h"
#include "DisplayMac/MonitorControls/DDCTransportFailure.h"
#include "DisplayMac/MonitorControls/NativeDDC.h"
#include "Platform/Simulated/SimulatedHardware.h"
#include "Platform/Simulated/SimulatedWindowServer.h"
#include "tests/mac/DDCTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <thread>

namespace lumenta {
namespace {

using test::deskWith;
using test::kBuiltInUUID;
using test::kDellUUID;
using test::kHPUUID;
using test::SimulatedMachine;
using test::SleepLog;

// The Dell's "ddc" object, to change.
Json& dellDDC(Json& fixture) { return fixture["displays"][1]["ddc"]; }

std::shared_ptr<NativeDDC> nativeOn(SimulatedMachine& machine, const SleepLog& log = {}) {
    // The copied log must share its record with the caller's log, since tests read the sleeps back
    // from the original.
    auto native = NativeDDC::makeIfAvailable(machine.platform, SleepLog(log).sleeper());
    EXPECT_NE(native, nullptr);
    return native;
}

TEST(NativeDDCDiscovery, FindsTheDellAndTalksToIt) {
    auto machine = deskWith([](Json&) {});
    SleepLog sleeps;
    auto native = nativeOn(*machine, sleeps);
    const auto channel = native->channel(kDellUUID);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->chip(), DDC::chipAddress);
    EXPECT_EQ(channel->label(), std::string("Lumenta.DDC.") + kDellUUID);
    EXPECT_EQ(channel->timing(), DDCTiming::standard());
    EXPECT_EQ(channel->read(DDC::VCP::luminance).get(), (DDCReading{.current = 60, .maximum = 100}));
    // The single luminance read records two sleeps of 10.
    EXPECT_THAT(sleeps.sleeps(), ::testing::ElementsAre(10, 10));
    // Every registry reference discovery took was given back, none twice.
    EXPECT_EQ(machine->mac->hardware().outstandingReferences(), 0);
    EXPECT_EQ(machine->mac->hardware().excessReleases(), 0);
}

TEST(NativeDDCDiscovery, RegistryLayouts) {
    struct Case {
        const char* name;
        const char* ddc;  // merged into the Dell's "ddc" object
        std::optional<uint8_t> chip;  // none: no channel
        std::map<std::string, Json> display = {};  // fields of the Dell itself
    };
    // Only the MCDP29xx provider class changes the expected chip value. A descendant proxy is
    // found eleven levels down but not twelve. A framebuffer without a serial matches only a
    // display whose serial is 0.
    const Case cases[] = {
        {"proxy beside the framebuffer", R"({"proxy": "direct"})", 0x37},
        {"behind an MCDP29xx chip", R"({"providerClass": "AppleDCPMCDP29XX"})", 0xB7},
        {"another provider class", R"({"providerClass": "AppleDCPDPTXRemotePort"})", 0x37},
        {"proxy right below the framebuffer", R"({"proxy": "descendant", "proxyDepth": 0})", 0x37},
        {"proxy eleven levels further down", R"({"proxy": "descendant", "proxyDepth": 11})", 0x37},
        {"proxy twelve levels further down", R"({"proxy": "descendant", "proxyDepth": 12})", std::nullopt},
        {"descendant proxy behind an MCDP29xx chip",
         R"({"proxy": "descendant", "proxyDepth": 3, "providerClass": "AppleDCPMCDP29XX"})", 0xB7},
        {"no proxy", R"({"proxy": "none"})", std::nullopt},
        {"an embedded proxy", R"({"location": "Embedded"})", std::nullopt},
        {"framebuffer without display attributes", R"({"framebuffer": {"attributes": false}})", std::nullopt},
        {"framebuffer of another vendor", R"({"framebuffer": {"vendor": 1}})", std::nullopt},
        {"framebuffer of another serial", R"({"framebuffer": {"serial": 5}})", std::nullopt},
        {"framebuffer without a serial, display serial 0", R"({"framebuffer": {"serial": null}})", 0x37,
         {{"serial", 0}}},
        {"framebuffer without a serial, display serial set", R"({"framebuffer": {"serial": null}})", std::nullopt},
    };
    for (const Case& c : cases) {
        auto machine = deskWith([&](Json& fixture) {
            // Set key by key: a merge patch would drop the nulls.
            const Json patch = parseJson(c.ddc);
            for (const auto& [key, value] : patch.items()) dellDDC(fixture)[key] = value;
            for (const auto& [key, value] : c.display) fixture["displays"][1][key] = value;
        });
        auto native = nativeOn(*machine);
        const auto channel = native->channel(kDellUUID);
        // A missing channel becomes nullopt, so presence and chip are compared in one expectation.
        EXPECT_EQ(channel ? std::optional<uint8_t>(channel->chip()) : std::nullopt, c.chip) << c.name;
        if (channel) {
            // The simulated monitor answers on the chip its provider implies.
            EXPECT_EQ(channel->read(DDC::VCP::contrast).get(), (DDCReading{.current = 75, .maximum = 100})) << c.name;
        }
        EXPECT_EQ(machine->mac->hardware().outstandingReferences(), 0) << c.name;
        EXPECT_EQ(machine->mac->hardware().excessReleases(), 0) << c.name;
    }
}

TEST(NativeDDCDiscovery, DisplaysThatNeverGetAChannel) {
    struct Case {
        const char* name;
        std::string displayID;
        std::function<void(Json&)> edit = [](Json&) {};
    };
    // Session identifiers and UUIDs with a session suffix give no channel. Two framebuffers
    // carrying the kDellUUID monitor's vendor, model and serial give none either, though one of
    // them is the right monitor.
    const Case cases[] = {
        {"the built-in panel", kBuiltInUUID},
        {"a session identifier of an external monitor", std::string("session-2-4268-16788")},
        {"a session suffix on a UUID", std::string(kDellUUID) + "-session-2"},
        {"an unknown UUID", "00000000-0000-0000-0000-000000000001"},
        {"a display that is unplugged", kDellUUID,
         [](Json& fixture) { fixture["displays"][1]["connected"] = false; }},
        {"two framebuffers with the Dell's numbers", kDellUUID,
         [](Json& fixture) {
             for (const char* key : {"vendor", "model", "serial"}) {
                 fixture["displays"][2][key] = fixture["displays"][1][key];
             }
         }},
    };
    for (const Case& c : cases) {
        auto machine = deskWith(c.edit);
        auto native = nativeOn(*machine);
        EXPECT_EQ(native->channel(c.displayID), nullptr) << c.name;
        // No AV service is created in any case, so each is rejected before the service call.
        EXPECT_TRUE(machine->mac->journal("IOAVServiceCreateWithService").empty()) << c.name;
        EXPECT_EQ(machine->mac->hardware().outstandingReferences(), 0) << c.name;
    }
}

TEST(NativeDDCDiscovery, RegistryFailuresGiveNoChannelAndLeakNothing) {
    struct Case {
        const char* call;
        const char* proxy;
        bool found;
    };
    // found says whether a channel survives the refused call: refusing a call that only the other
    // search path makes does no harm.
    const Case cases[] = {
        {"IOServiceGetMatchingServices", "direct", false},
        {"IORegistryEntryCreateCFProperty", "direct", false},
        {"IOAVServiceCreateWithService", "direct", false},
        // The direct search needs parents and names; the descendant walk needs children.
        {"IORegistryEntryGetParentEntry", "direct", false},
        {"IORegistryEntryGetName", "direct", false},
        {"IORegistryEntryGetChildIterator", "direct", true},
        {"IORegistryEntryGetParentEntry", "descendant", true},
        {"IORegistryEntryGetName", "descendant", true},
        {"IORegistryEntryGetChildIterator", "descendant", false},
    };
    for (const Case& c : cases) {
        auto machine = deskWith([&](Json& fixture) { dellDDC(fixture)["proxy"] = c.proxy; });
        // The fault has no times limit, so every call of that name is refused during discovery.
        machine->mac->inject(Fault{.call = c.call, .refuse = true});
        auto native = nativeOn(*machine);
        EXPECT_EQ(native->channel(kDellUUID) != nullptr, c.found) << c.call << " " << c.proxy;
        EXPECT_EQ(machine->mac->hardware().outstandingReferences(), 0) << c.call << " " << c.proxy;
        EXPECT_EQ(machine->mac->hardware().excessReleases(), 0) << c.call << " " << c.proxy;
    }
}

TEST(NativeDDCAvailability, NeedsAllThreeAVServiceFunctions) {
    struct Case {
        const char* name;
        const char* symbols;
        bool available;
    };
    const Case cases[] = {
        {"standard layout", R"({})", true},
        {"no write function", R"({"missing": ["IOAVServiceWriteI2C"]})", false},
        {"no create function", R"({"missing": ["IOAVServiceCreateWithService"]})", false},
        {"IOKit does not open", R"({"unopenable": ["/System/Library/Frameworks/IOKit.framework/IOKit"]})", false},
    };
    for (const Case& c : cases) {
        auto machine = deskWith([&](Json& fixture) { fixture["symbols"] = parseJson(c.symbols); });
        // makeIfAvailable needs the create and write functions and an IOKit that opens. In every
        // case the journal shows exactly one dlopen of IOKit and no dlclose, even when a symbol is
        // missing.
        EXPECT_EQ(NativeDDC::makeIfAvailable(machine->platform) != nullptr, c.available) << c.name;
        EXPECT_THAT(machine->mac->journal("dlopen"),
                    ::testing::ElementsAre("dlopen(\"/System/Library/Frameworks/IOKit.framework/IOKit\", 5)"))
            << c.name;
        EXPECT_TRUE(machine->mac->journal("dlclose").empty()) << c.name;
    }
}

// A window server whose UUIDs of two displays can be swapped, as when the
// system renumbers displays after a reconnection.
class SwappingWindowServer : public SimulatedWindowServer {
public:
    using SimulatedWindowServer::SimulatedWindowServer;
    // While swapped is set, system displays 2 and 3 report each other's UUIDs; every other display
    // passes through.
    std::optional<std::string> displayUUID(DisplayID display) override {
        if (swapped && display == 2) return SimulatedWindowServer::displayUUID(3);
        if (swapped && display == 3) return SimulatedWindowServer::displayUUID(2);
        return SimulatedWindowServer::displayUUID(display);
    }
    bool swapped = false;
};

TEST(NativeDDCCache, ReusesTheChannelWhileTheSystemNumberHolds) {
    auto machine = deskWith([](Json&) {});
    auto windowServer = std::make_shared<SwappingWindowServer>(machine->mac);
    PlatformServices platform = machine->platform;
    platform.windowServer = windowServer;
    auto native = NativeDDC::makeIfAvailable(platform);

    const auto first = native->channel(kDellUUID);
    ASSERT_NE(first, nullptr);
    // The second lookup returns the cached channel, so only one AV service is created.
    EXPECT_EQ(native->channel(kDellUUID), first);
    EXPECT_EQ(machine->mac->journal("IOAVServiceCreateWithService").size(), 1u);

    // The Dell's UUID now names display 3: the monitor is discovered again.
    windowServer->swapped = true;
    const auto moved = native->channel(kDellUUID);
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, first);
    EXPECT_EQ(machine->mac->journal("IOAVServiceCreateWithService").size(), 2u);

    // A failed discovery drops the entry: going back rediscovers instead of
    // handing out the channel of display 3.
    machine->mac->inject(Fault{.call = "IOAVServiceCreateWithService", .refuse = true, .times = 1});
    windowServer->swapped = false;
    // The one refused creation returns null and drops the cache entry, so the next lookup builds a
    // fresh channel for display 2 that reads the monitor's luminance of 60.
    EXPECT_EQ(native->channel(kDellUUID), nullptr);
    const auto back = native->channel(kDellUUID);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back, moved);
    EXPECT_EQ(back->read(DDC::VCP::luminance).get().current, 60);

    // Invalidation forgets the channel.
    native->invalidateChannel(kDellUUID);
    EXPECT_NE(native->channel(kDellUUID), back);
}

TEST(NativeDDCCache, ConcurrentLookupsOfOneMonitorBuildOneChannel) {
    auto machine = deskWith([](Json&) {});
    auto native = nativeOn(*machine);
    // Eight threads look up the same UUID at once. All must get one and the same channel, and only
    // one AV service may be created.
    std::vector<std::shared_ptr<DDCChannel>> found(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < found.size(); ++i) {
        threads.emplace_back([&, i] { found[i] = native->channel(kDellUUID); });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_NE(found[0], nullptr);
    EXPECT_EQ(std::set<std::shared_ptr<DDCChannel>>(found.begin(), found.end()).size(), 1u);
    EXPECT_EQ(machine->mac->journal("IOAVServiceCreateWithService").size(), 1u);
}

TEST(NativeDDCChannel, MonitorWithoutDDCNeverAcknowledges) {
    auto machine = deskWith([](Json&) {});
    auto native = nativeOn(*machine);
    const auto channel = native->channel(kHPUUID);
    ASSERT_NE(channel, nullptr);
    EXPECT_THROW(channel->read(DDC::VCP::luminance).get(), DDCTransportFailure);
    // The read fails with DDCTransportFailure; the journal shows four I2C writes, none of them
    // acknowledged.
    EXPECT_EQ(machine->mac->journal("IOAVServiceWriteI2C").size(), 4u);
}

}  // namespace
}  // namespace lumenta
