#include "DisplayCore/Codecs/DDC.h"
#include "DisplayCore/Json/JsonReader.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayMac/MonitorControls/HardwareController.h"
#include "DisplayMac/MonitorControls/NativeDDC.h"
#include "Platform/Simulated/SimulatedHardware.h"
#include "tests/mac/DDCTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include <sys/stat.h>

namespace lumenta {
namespace {

using test::deskWith;
using test::FakeTool;
using test::kDellUUID;
using test::kHPUUID;
using test::SimulatedMachine;
using test::SleepLog;
using test::TempFolder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Runs = std::vector<std::vector<std::string>>;
using namespace std::chrono_literals;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Outcome {
    std::string message;
    DisplayError::Kind kind = DisplayError::Kind::pendingChange;
    friend bool operator==(const Outcome&, const Outcome&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Outcome& outcome) {
        return out << static_cast<int>(outcome.kind) << " " << outcome.message;
    }
};

template <class Future>
Outcome outcomeOf(Future future) {
    try {
        future.get();
    } catch (const DisplayError& error) {
        return {error.what(), error.kind()};
    }
    return {"no error"};
}

Outcome backend(std::string message) { return {std::move(message), DisplayError::Kind::backend}; }
Outcome unavailable(std::string message) { return {std::move(message), DisplayError::Kind::unavailable}; }
Outcome invalid(std::string message) { return {std::move(message), DisplayError::Kind::invalid}; }

// --- over the external tool ---

struct ToolRig {
    FakeTool tool;
    TempFolder temporary;
    HardwareController controller;

    explicit ToolRig(std::chrono::milliseconds timeout = 10s)
        : controller(FakeTool::executable(), nullptr,
                     DDCToolRunner(DDCToolRunner::Limits{.timeout = timeout, .killGrace = 50ms}, temporary.path())) {}
};

TEST(HardwareControllerTool, ReadsTheMaximumThenTheCurrentValue) {
    ToolRig rig;
    rig.tool.script(parseJson(R"({"displays": {"7": {"contrast": {"current": 40, "maximum": 80}}}})"));
    EXPECT_FALSE(rig.controller.usesNativeDDC());
    EXPECT_EQ(rig.controller.read(HardwareControl::contrast, "7").get(), (HardwareValue{.current = 40, .maximum = 80}));
    EXPECT_EQ(rig.tool.runs(), (Runs{{"display", "7", "max", "contrast"}, {"display", "7", "get", "contrast"}}));
}

TEST(HardwareControllerTool, ParsesOnlyPlainDecimalNumbers) {
    struct Case {
        std::string output;
        std::optional<int64_t> value;  // none: "Unexpected DDC response: " and the trimmed text
        std::string shown = {};
    };
    const std::string words(300, 'w');
    const Case cases[] = {
        {" 75 \n", 75},
        {"\t+75\r\n", 75},
        {"-0", 0},
        {"65535", 65535},
        {"0075", 75},
        {"\u00A0 42\u2028", 42},
        {"65536", std::nullopt, "65536"},
        {"99999999999999999999999", std::nullopt, "99999999999999999999999"},
        {"-1", std::nullopt, "-1"},
        {"7.5", std::nullopt, "7.5"},
        {"+", std::nullopt, "+"},
        {"", std::nullopt, ""},
        {"  \n", std::nullopt, ""},
        {"1 2", std::nullopt, "1 2"},
        {"\u0663", std::nullopt, "\u0663"},
        {" Display 7 not found \n", std::nullopt, "Display 7 not found"},
        {words + "\n", std::nullopt, words.substr(0, 200)},
    };
    for (const Case& c : cases) {
        ToolRig rig;
        rig.tool.rule({"display", "7", "max", "volume"}, {{"stdout", "65535"}});
        rig.tool.rule({"display", "7", "get", "volume"}, {{"stdout", c.output}});
        if (c.value) {
            EXPECT_EQ(rig.controller.read(HardwareControl::volume, "7").get().current, *c.value) << c.output;
        } else {
            EXPECT_EQ(outcomeOf(rig.controller.read(HardwareControl::volume, "7")),
                      backend("Unexpected DDC response: " + c.shown))
                << c.output;
        }
    }
}

TEST(HardwareControllerTool, RefusesReadingsOutsideTheRange) {
    struct Case {
        HardwareControl control;
        const char* maximum;
        const char* current;
        const char* message;
    };
    const Case cases[] = {
        {HardwareControl::luminance, "100", "101", "The monitor returned an invalid backlight range."},
        {HardwareControl::luminance, "0", "0", "The monitor returned an invalid backlight range."},
        {HardwareControl::red, "0", "5", "The monitor returned an invalid red gain range."},
        {HardwareControl::blue, "100", "100", nullptr},
        {HardwareControl::green, "1", "0", nullptr},
    };
    for (const Case& c : cases) {
        ToolRig rig;
        const std::string raw(rawValue(c.control));
        rig.tool.rule({"display", "7", "max", raw}, {{"stdout", c.maximum}});
        rig.tool.rule({"display", "7", "get", raw}, {{"stdout", c.current}});
        const Outcome outcome = outcomeOf(rig.controller.read(c.control, "7"));
        EXPECT_EQ(outcome, c.message ? backend(c.message) : Outcome{"no error"}) << raw << " " << c.current;
    }
}

TEST(HardwareControllerTool, WritesTheRoundedValueThenReadsBack) {
    ToolRig rig;
    rig.tool.script(parseJson(R"({"displays": {"7": {"volume": {"current": 10, "maximum": 75}}}})"));
    // 0.5 × 75 = 37.5, rounded away from zero.
    EXPECT_EQ(rig.controller.write(HardwareControl::volume, 0.5, "7").get(),
              (HardwareValue{.current = 38, .maximum = 75}));
    EXPECT_EQ(rig.tool.runs(), (Runs{{"display", "7", "max", "volume"},
                                     {"display", "7", "set", "volume", "38"},
                                     {"display", "7", "max", "volume"},
                                     {"display", "7", "get", "volume"}}));

    // Negative zero is a fraction of 0.
    rig.controller.write(HardwareControl::volume, -0.0, "7").get();
    EXPECT_EQ(rig.tool.runs()[5], (std::vector<std::string>{"display", "7", "set", "volume", "0"}));
}

TEST(HardwareControllerTool, RefusesFractionsOutsideZeroToOneBeforeAnythingRuns) {
    for (const double fraction : {1.0000001, -0.1, kNaN, std::numeric_limits<double>::infinity()}) {
        ToolRig rig;
        EXPECT_EQ(outcomeOf(rig.controller.write(HardwareControl::luminance, fraction, "7")),
                  invalid("Hardware value must be between 0% and 100%."))
            << fraction;
        EXPECT_THAT(rig.tool.runs(), IsEmpty()) << fraction;
    }
}

TEST(HardwareControllerTool, WriteNeedsAUsableMaximum) {
    ToolRig rig;
    rig.tool.rule({"display", "7", "max", "luminance"}, {{"stdout", "0"}});
    EXPECT_EQ(outcomeOf(rig.controller.write(HardwareControl::luminance, 0.5, "7")),
              unavailable("The monitor did not report a usable range."));
    EXPECT_EQ(rig.tool.runs().size(), 1u);
}

TEST(HardwareControllerTool, MuteAndInputArguments) {
    ToolRig rig;
    rig.tool.script(parseJson(R"({"displays": {"7": {}}})"));
    rig.controller.setMute(true, "7").get();
    rig.controller.setMute(false, "7").get();
    rig.controller.setInput(15, false, "7").get();
    rig.controller.setInput(65535, true, "7").get();
    EXPECT_EQ(rig.tool.runs(), (Runs{{"display", "7", "set", "mute", "on"},
                                     {"display", "7", "set", "mute", "off"},
                                     {"display", "7", "set", "input", "15"},
                                     {"display", "7", "set", "input-alt", "65535"}}));
    for (const int64_t source : {int64_t{70000}, int64_t{-1}, int64_t{65536}}) {
        EXPECT_EQ(outcomeOf(rig.controller.setInput(source, false, "7")),
                  invalid("Input source must be a 16-bit unsigned value."))
            << source;
    }
    EXPECT_EQ(rig.tool.runs().size(), 4u);
}

TEST(HardwareControllerTool, FailedToolReportsItsOutput) {
    ToolRig rig;
    rig.tool.rule({"display", "7", "set", "mute", "on"}, {{"stderr", "Error: display 7 is asleep\n"}, {"status", 1}});
    EXPECT_EQ(outcomeOf(rig.controller.setMute(true, "7")),
              backend("DDC command failed: Error: display 7 is asleep\n"));
}

TEST(HardwareControllerTool, HangingToolTimesOutAndLaterRequestsStillRun) {
    ToolRig rig(2s);
    rig.tool.script(parseJson(R"({"displays": {"7": {"luminance": {"current": 5, "maximum": 10}}}})"));
    rig.tool.rule({"display", "7", "max", "contrast"}, {{"hang", true}, {"ignoreTerm", true}});
    auto hung = rig.controller.read(HardwareControl::contrast, "7");
    // The request queued behind the hung one gets a limit it cannot reach, even on a loaded machine.
    rig.controller.setToolLimits({.timeout = 60s, .killGrace = 50ms});
    auto next = rig.controller.read(HardwareControl::luminance, "7");
    EXPECT_EQ(outcomeOf(std::move(hung)), backend("The monitor did not respond within five seconds."));
    EXPECT_EQ(next.get(), (HardwareValue{.current = 5, .maximum = 10}));
    EXPECT_TRUE(std::filesystem::is_empty(rig.temporary.path()));
}

TEST(HardwareControllerTool, WithoutToolOrChannelEverythingIsUnavailable) {
    HardwareController controller(std::nullopt);
    const Outcome expected = unavailable("Hardware control is unavailable for this display.");
    EXPECT_EQ(outcomeOf(controller.read(HardwareControl::luminance, "7")), expected);
    EXPECT_EQ(outcomeOf(controller.write(HardwareControl::luminance, 0.5, "7")), expected);
    EXPECT_EQ(outcomeOf(controller.setMute(true, "7")), expected);
    EXPECT_EQ(outcomeOf(controller.setInput(1, false, "7")), expected);
}

// --- finding the tool and making the default controller ---

TEST(HardwareControllerSetup, FindsTheFirstExecutableCandidate) {
    TempFolder folder;
    const auto plain = folder / "plain";
    test::writeFileBytes(plain, "");
    ::chmod(plain.c_str(), 0644);
    const auto directory = folder / "directory";
    std::filesystem::create_directory(directory);
    const auto first = folder / "first";
    const auto second = folder / "second";
    for (const auto& tool : {first, second}) {
        test::writeFileBytes(tool, "#!/bin/sh\n");
        ::chmod(tool.c_str(), 0755);
    }
    EXPECT_EQ(HardwareController::installedExecutable({folder / "missing", plain, directory, first, second}), first);
    EXPECT_EQ(HardwareController::installedExecutable({folder / "missing", plain, directory}), std::nullopt);
    EXPECT_THAT(HardwareController::defaultToolPaths(),
                ElementsAre("/opt/homebrew/bin/m1ddc", "/usr/local/bin/m1ddc"));
}

TEST(HardwareControllerSetup, DefaultControllerNeedsTheNativeFunctionsOrTheTool) {
    TempFolder folder;
    const std::vector<std::filesystem::path> noTool{folder / "m1ddc"};
    const std::vector<std::filesystem::path> tool{folder / "m1ddc", FakeTool::executable()};

    auto withoutIOKit = deskWith([](Json& fixture) {
        fixture["symbols"] = parseJson(R"({"missing": ["IOAVServiceReadI2C"]})");
    });
    EXPECT_EQ(HardwareController::makeDefault(withoutIOKit->platform, noTool), nullptr);
    const auto toolOnly = HardwareController::makeDefault(withoutIOKit->platform, tool);
    ASSERT_NE(toolOnly, nullptr);
    EXPECT_FALSE(toolOnly->usesNativeDDC());
    EXPECT_EQ(toolOnly->executable(), FakeTool::executable());

    auto withIOKit = deskWith([](Json&) {});
    const auto nativeOnly = HardwareController::makeDefault(withIOKit->platform, noTool);
    ASSERT_NE(nativeOnly, nullptr);
    EXPECT_TRUE(nativeOnly->usesNativeDDC());
    EXPECT_EQ(nativeOnly->executable(), std::nullopt);
}

// --- over the native channel ---

struct NativeRig {
    std::unique_ptr<SimulatedMachine> machine;
    SleepLog sleeps;
    FakeTool tool;
    std::shared_ptr<NativeDDC> native;
    std::unique_ptr<HardwareController> controller;

    explicit NativeRig(const std::function<void(Json&)>& edit = [](Json&) {}) : machine(deskWith(edit)) {
        native = NativeDDC::makeIfAvailable(machine->platform, sleeps.sleeper());
        // A tool is there too, to show when it is not used.
        controller = std::make_unique<HardwareController>(FakeTool::executable(), native);
    }
    SimulatedHardware& hardware() { return machine->mac->hardware(); }
    std::vector<std::string> writes() const { return machine->mac->journal("IOAVServiceWriteI2C"); }
    size_t discoveries() const { return machine->mac->journal("IOAVServiceCreateWithService").size(); }
};

TEST(HardwareControllerNative, ReadsAndWritesThroughTheChannel) {
    NativeRig rig;
    EXPECT_TRUE(rig.controller->usesNativeDDC());
    EXPECT_EQ(rig.controller->read(HardwareControl::luminance, kDellUUID).get(),
              (HardwareValue{.current = 60, .maximum = 100}));
    rig.machine->mac->clearJournal();
    EXPECT_EQ(rig.controller->write(HardwareControl::contrast, 0.333, kDellUUID).get(),
              (HardwareValue{.current = 33, .maximum = 100}));
    // Read, two deliveries of the Set, read again.
    EXPECT_THAT(rig.writes(), ElementsAre("IOAVServiceWriteI2C(2, 0x37, 0x51, [82 01 12 AE])",
                                          "IOAVServiceWriteI2C(2, 0x37, 0x51, [84 03 12 00 21 8B])",
                                          "IOAVServiceWriteI2C(2, 0x37, 0x51, [84 03 12 00 21 8B])",
                                          "IOAVServiceWriteI2C(2, 0x37, 0x51, [82 01 12 AE])"));
    EXPECT_THAT(rig.tool.runs(), IsEmpty());
}

TEST(HardwareControllerNative, RangeAndSupportComeFromTheMonitor) {
    struct Case {
        const char* name;
        FixtureVCPValue value;
        Outcome outcome;
    };
    const Case cases[] = {
        {"current above maximum", {.current = 101, .maximum = 100},
         backend("The monitor returned an invalid red gain range.")},
        {"maximum of zero", {.current = 0, .maximum = 0}, backend("The monitor returned an invalid red gain range.")},
        {"full range", {.current = 65535, .maximum = 65535}, {"no error"}},
    };
    for (const Case& c : cases) {
        NativeRig rig;
        rig.hardware().setVCP(2, DDC::VCP::red, c.value);
        EXPECT_EQ(outcomeOf(rig.controller->read(HardwareControl::red, kDellUUID)), c.outcome) << c.name;
        EXPECT_EQ(outcomeOf(rig.controller->write(HardwareControl::red, 1, kDellUUID)), c.outcome) << c.name;
    }

    NativeRig unsupported([](Json& fixture) { fixture["displays"][1]["ddc"]["vcp"].erase("0x62"); });
    EXPECT_EQ(outcomeOf(unsupported.controller->read(HardwareControl::volume, kDellUUID)),
              unavailable("The monitor does not support VCP code 0x62."));
    EXPECT_THAT(unsupported.tool.runs(), IsEmpty());
}

TEST(HardwareControllerNative, MuteGoesOutTwiceAndInputOnce) {
    struct Case {
        std::function<std::future<void>(HardwareController&)> request;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {[](HardwareController& c) { return c.setMute(true, kDellUUID); },
         {"IOAVServiceWriteI2C(2, 0x37, 0x51, [84 03 8D 00 01 34])",
          "IOAVServiceWriteI2C(2, 0x37, 0x51, [84 03 8D 00 01 34])"}},
        {[](HardwareController& c) { return c.setMute(false, kDellUUID); },
         {"IOAVServiceWriteI2C(2, 0x37, 0x51, [84 03 8D 00 02 37])",
          "IOAVServiceWriteI2C(2, 0x37, 0x51, [84 03 8D 00 02 37])"}},
        {[](HardwareController& c) { return c.setInput(15, true, kDellUUID); },
         {"IOAVServiceWriteI2C(2, 0x37, 0x50, [84 03 60 00 0F D6])"}},
        {[](HardwareController& c) { return c.setInput(17, false, kDellUUID); },
         {"IOAVServiceWriteI2C(2, 0x37, 0x51, [84 03 60 00 11 C9])"}},
    };
    for (const Case& c : cases) {
        NativeRig rig;
        c.request(*rig.controller).get();
        EXPECT_EQ(rig.writes(), c.writes);
        EXPECT_THAT(rig.tool.runs(), IsEmpty());
    }
    NativeRig rig;
    rig.controller->setInput(17, false, kDellUUID).get();
    EXPECT_EQ(rig.hardware().vcp(2, DDC::VCP::input)->current, 17);
}

TEST(HardwareControllerNative, TransportFailureForgetsTheChannelWithoutFallingBack) {
    NativeRig rig;
    rig.machine->mac->inject(Fault{.call = "IOAVServiceWriteI2C", .display = 2, .status = -1, .times = 4});
    EXPECT_EQ(outcomeOf(rig.controller->read(HardwareControl::luminance, kDellUUID)),
              backend("The monitor did not acknowledge DDC commands."));
    EXPECT_THAT(rig.tool.runs(), IsEmpty());
    EXPECT_EQ(rig.discoveries(), 1u);
    // The next request finds the monitor again.
    EXPECT_EQ(rig.controller->read(HardwareControl::luminance, kDellUUID).get().current, 60);
    EXPECT_EQ(rig.discoveries(), 2u);

    // The same for mute (two deliveries of four attempts), input (one delivery)
    // and write (its first read).
    struct Case {
        const char* name;
        int64_t refusals;
        std::function<Outcome()> request;
    };
    const Case cases[] = {
        {"mute", 8, [&] { return outcomeOf(rig.controller->setMute(true, kDellUUID)); }},
        {"input", 4, [&] { return outcomeOf(rig.controller->setInput(3, false, kDellUUID)); }},
        {"write", 4, [&] { return outcomeOf(rig.controller->write(HardwareControl::volume, 0.2, kDellUUID)); }},
    };
    for (const Case& c : cases) {
        const size_t before = rig.discoveries();
        rig.machine->mac->inject(Fault{.call = "IOAVServiceWriteI2C", .display = 2, .status = -1, .times = c.refusals});
        EXPECT_EQ(c.request(), backend("The monitor did not acknowledge DDC commands.")) << c.name;
        EXPECT_EQ(rig.controller->read(HardwareControl::luminance, kDellUUID).get().current, 60) << c.name;
        EXPECT_EQ(rig.discoveries(), before + 1) << c.name;
    }
    EXPECT_THAT(rig.tool.runs(), IsEmpty());
}

TEST(HardwareControllerNative, ReplyErrorsPassThroughAndKeepTheChannel) {
    NativeRig rig;
    rig.hardware().arm(2, DDCReplyFault::badChecksum, 4);
    EXPECT_EQ(outcomeOf(rig.controller->read(HardwareControl::luminance, kDellUUID)),
              backend("The monitor did not return a valid DDC reply. DDC reply checksum did not match."));
    rig.controller->read(HardwareControl::luminance, kDellUUID).get();
    EXPECT_EQ(rig.discoveries(), 1u);
    EXPECT_THAT(rig.tool.runs(), IsEmpty());
}

TEST(HardwareControllerNative, DisplaysWithoutAChannelUseTheTool) {
    NativeRig rig([](Json& fixture) { fixture["displays"][2]["ddc"] = parseJson(R"({"proxy": "none"})"); });
    rig.tool.rule({"display", kHPUUID, "max", "luminance"}, {{"stdout", "100"}});
    rig.tool.rule({"display", kHPUUID, "get", "luminance"}, {{"stdout", "30"}});
    EXPECT_EQ(rig.controller->read(HardwareControl::luminance, kHPUUID).get(),
              (HardwareValue{.current = 30, .maximum = 100}));
    EXPECT_EQ(rig.tool.runs().size(), 2u);
}

TEST(HardwareControllerNative, ConcurrentRequestsForTwoMonitorsAreAnsweredInOrder) {
    // Both monitors speak DDC/CI.
    NativeRig rig([](Json& fixture) { fixture["displays"][2]["ddc"] = fixture["displays"][1]["ddc"]; });
    const std::string monitors[] = {kDellUUID, kHPUUID};
    // Two threads ask at the same time, one per monitor: write a level, read it back, five times.
    std::vector<std::future<HardwareValue>> answers[2];
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            for (int step = 1; step <= 5; ++step) {
                answers[t].push_back(rig.controller->write(HardwareControl::luminance, step / 10.0, monitors[t]));
                answers[t].push_back(rig.controller->read(HardwareControl::luminance, monitors[t]));
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (size_t t = 0; t < 2; ++t) {
        // Once the last answer is in, every earlier one is too.
        answers[t].back().wait();
        for (auto& answer : answers[t]) EXPECT_EQ(answer.wait_for(0s), std::future_status::ready) << t;
        // Each read sees the write asked for just before it.
        for (size_t i = 0; i < answers[t].size(); ++i) {
            EXPECT_EQ(answers[t][i].get().current, static_cast<int64_t>(i / 2 + 1) * 10) << t << " " << i;
        }
    }
    // On the bus every Get is answered before anything else is sent to either monitor.
    std::optional<std::string> waiting;  // the display whose reply is due
    int exchanges = 0;
    for (const auto& entry : rig.machine->mac->journal()) {
        const bool write = entry.starts_with("IOAVServiceWriteI2C(");
        const bool read = entry.starts_with("IOAVServiceReadI2C(");
        if (!write && !read) continue;
        const std::string display = entry.substr(entry.find('(') + 1, entry.find(',') - entry.find('(') - 1);
        if (read) {
            EXPECT_EQ(waiting, display) << entry;
            waiting.reset();
            ++exchanges;
            continue;
        }
        EXPECT_EQ(waiting, std::nullopt) << entry;
        if (entry.find("[82 01") != std::string::npos) waiting = display;
    }
    // Per monitor and step: the write's read and read-back, then the read.
    EXPECT_EQ(exchanges, 2 * 5 * 3);
}

}  // namespace
}  // namespace lumenta
