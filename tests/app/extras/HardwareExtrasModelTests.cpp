/*
 * Drives HardwareExtrasModel over a simulated desk machine and checks what it shows after
 * backlight probes and writes, and after monitor commands whose completions come back through a
 * manual main queue. ExtrasRig builds the model over that queue and a backlight controller bound
 * to the simulated platform's symbols, and Shown takes a snapshot of the model's backlight,
 * status, failed and busy values so a whole state can be compared at once. Commands finish by
 * posting to the queue, so the tests wait for a post and then drain the queue before checking.
 * Cases cover failures, calls while busy, a missing controller, a display switch during a command
 * and a model destroyed before its completion runs.
 */
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayMac/MonitorControls/HardwareController.h"
#include "DisplayMac/MonitorControls/NativeDDC.h"
#include "LumentaApp/State/HardwareExtrasModel.h"
#include "Platform/Simulated/SimulatedHardware.h"
#include "tests/app/support/ManualMainQueue.h"
#include "tests/app/support/ScriptedHardwareController.h"
#include "tests/app/support/SimulatedMacRig.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <memory>
#include <thread>

namespace lumenta {
namespace {

using test::ManualMainQueue;
using test::ScriptedHardwareController;
using test::SimulatedMacRig;
using ::testing::ElementsAre;

// Display ids on the simulated desk machine: the built-in panel and an external monitor; kDellUUID
// is the id that monitor commands are addressed to.
constexpr uint32_t kBuiltIn = 1;
constexpr uint32_t kDell = 2;
constexpr const char* kDellUUID = "9C5E0B11-4F0A-4B5A-8D47-2B3C1E6A7F10";
// What DisplayServices answers for a display without a backlight.
constexpr const char* kNoBacklight = "Native brightness is unavailable for this display (status -536870201).";

// Waits for a real worker thread to queue its completion.
void waitForPost(ManualMainQueue& queue) {
    // Polls every millisecond with a ten-second cap, so a completion that never arrives fails the
    // test instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (queue.pending() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // An ASSERT in a void helper returns only from the helper, so the caller goes on after a
    // timeout with the failure recorded.
    ASSERT_GT(queue.pending(), 0u) << "no completion reached the main queue";
}

// Waits for the completion, then runs it.
void settle(ManualMainQueue& queue) {
    waitForPost(queue);
    // Drains the queue after the post so the command's outcome has reached the model before the
    // caller checks it.
    queue.runUntilIdle();
}

// A model over the shipped desk machine's backlight, with its outcomes recorded.
struct ExtrasRig {
    // patch is applied over the shipped desk.json machine, for example to list a symbol as
    // missing; the backlight controller uses the simulated platform's symbols, so its writes land
    // in the simulated hardware that level() reads.
    explicit ExtrasRig(const Json& patch = Json::object())
        : desk(SimulatedMacRig::shipped("desk.json"), patch),
          model(std::make_unique<HardwareExtrasModel>(
              queue, std::make_unique<AppleBrightnessController>(desk.platform.symbols))) {}

    // Every field defaults to empty or false, so Shown{} means no backlight, no status, not failed
    // and not busy.
    struct Shown {
        std::optional<double> backlight;
        std::optional<std::string> status;
        bool failed = false;
        bool busy = false;
        friend bool operator==(const Shown&, const Shown&) = default;
        // Lets gtest print both sides of a failed Shown comparison.
        friend std::ostream& operator<<(std::ostream& out, const Shown& s) {
            return out << "{backlight " << (s.backlight ? std::to_string(*s.backlight) : "none") << ", status "
                       << s.status.value_or("none") << ", failed " << s.failed << ", busy " << s.busy << "}";
        }
    };
    Shown shown() const { return {model->backlight(), model->status(), model->failed(), model->busy()}; }
    // -1 stands in for a display whose simulated hardware gives no level, so it can never equal a
    // level in 0 to 1.
    float level(uint32_t display) const { return desk.mac->hardware().backlightLevel(display).value_or(-1); }

    // Declared before model, so the queue is built before the model that takes it and destroyed
    // after it.
    ManualMainQueue queue;
    SimulatedMacRig desk;
    std::unique_ptr<HardwareExtrasModel> model;
};

TEST(HardwareExtrasBacklight, ProbesAndWritesTheNativeBacklight) {
    struct Case {
        const char* name;
        Json patch;
        uint32_t display;
        double level;
        ExtrasRig::Shown probed;
        ExtrasRig::Shown written;
    };
    // Lists the setter among the missing symbols, so this machine can't write the native backlight
    // at all.
    const Json noSetter = Json::parse(R"({"symbols": {"missing": ["DisplayServicesSetBrightness"]}})");
    const Case cases[] = {
        {"built-in panel", Json::object(), kBuiltIn, 0.4,
         {.backlight = static_cast<double>(0.8f)},
         {.backlight = static_cast<double>(0.4f)}},
        {"monitor without a backlight", Json::object(), kDell, 0.4,
         {},
         {.status = kNoBacklight, .failed = true}},
        {"level out of range keeps showing the real level", Json::object(), kBuiltIn,
         std::numeric_limits<double>::quiet_NaN(),
         {.backlight = static_cast<double>(0.8f)},
         {.backlight = static_cast<double>(0.8f), .status = "Native brightness must be between 0% and 100%.",
          .failed = true}},
        {"DisplayServices incomplete", noSetter, kBuiltIn, 0.4,
         {},
         {.status = "Native Apple brightness is unavailable on this system.", .failed = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExtrasRig rig(c.patch);
        rig.model->probeBacklight(c.display);
        EXPECT_EQ(rig.shown(), c.probed);
        // The written state replaces the probed one; in the NaN case the probed 0.8 stays on show
        // next to the range error.
        rig.model->writeBacklight(c.level, c.display);
        EXPECT_EQ(rig.shown(), c.written);
    }
}

TEST(HardwareExtrasBacklight, ASuccessfulWriteClearsAnEarlierFailure) {
    ExtrasRig rig;
    // 1.5 is outside 0 to 1, so this first write fails and sets failed.
    rig.model->writeBacklight(1.5, kBuiltIn);
    EXPECT_TRUE(rig.model->failed());
    rig.model->writeBacklight(0.25, kBuiltIn);
    // The valid write that follows shows 0.25 with no status and failed cleared.
    EXPECT_EQ(rig.shown(), (ExtrasRig::Shown{.backlight = 0.25}));
    EXPECT_EQ(rig.level(kBuiltIn), 0.25f);
}

TEST(HardwareExtrasCommands, EachCommandShowsItsSuccessOverTheSimulatedMonitor) {
    struct Case {
        const char* name;
        std::function<void(HardwareExtrasModel&, const std::shared_ptr<HardwareController>&)> send;
        const char* status;
    };
    const Case cases[] = {
        {"mute", [](auto& model, const auto& c) { model.mute(true, c, kDellUUID); }, "Mute command sent."},
        {"unmute", [](auto& model, const auto& c) { model.mute(false, c, kDellUUID); }, "Unmute command sent."},
        {"input", [](auto& model, const auto& c) { model.switchInput(15, false, c, kDellUUID); },
         "Input command sent."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExtrasRig rig;
        // The native channel over the simulated Dell, without real pauses.
        auto native = NativeDDC::makeIfAvailable(rig.desk.platform, [](int64_t) {});
        auto controller = std::make_shared<HardwareController>(std::nullopt, native);
        // Journalling records the simulated I2C writes, which the last check uses to prove a
        // command reached the monitor.
        rig.desk.mac->setJournalling(true);
        c.send(*rig.model, controller);
        // busy is set as soon as the command is sent, before its completion has been posted.
        EXPECT_TRUE(rig.model->busy());
        settle(rig.queue);
        // Success leaves only the case's status; backlight is empty because nothing probed it.
        EXPECT_EQ(rig.shown(), (ExtrasRig::Shown{.status = c.status}));
        EXPECT_FALSE(rig.desk.mac->journal("IOAVServiceWriteI2C").empty());
    }
}

TEST(HardwareExtrasCommands, AFailureShowsTheErrorAndClearsBusy) {
    struct Case {
        const char* name;
        std::function<void(HardwareExtrasModel&, const std::shared_ptr<HardwareController>&)> send;
        const char* status;
    };
    const Case cases[] = {
        // The controller refuses it before anything is sent.
        {"input source out of range",
         [](auto& model, const auto& c) { model.switchInput(70000, false, c, kDellUUID); },
         "Input source must be a 16-bit unsigned value."},
        // No native channel and no tool.
        {"no route to the monitor", [](auto& model, const auto& c) { model.mute(true, c, "7"); },
         "Hardware control is unavailable for this display."},
        // An operation that throws instead of handing back its outcome.
        {"operation throws at once",
         [](auto& model, const auto& c) {
             model.command(c, "Sent.", [](HardwareController&) -> std::future<void> {
                 throw DisplayError::backend("The monitor is busy.");
             });
         },
         "The monitor is busy."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExtrasRig rig;
        // A controller with no native channel: the route case fails for lack of one, and the
        // throwing case fails inside the operation itself.
        c.send(*rig.model, std::make_shared<HardwareController>(std::nullopt));
        settle(rig.queue);
        // Each failure path ends with the error text as status, failed set and busy cleared.
        EXPECT_EQ(rig.shown(), (ExtrasRig::Shown{.status = c.status, .failed = true}));
    }
}

TEST(HardwareExtrasCommands, WhileBusyFurtherCommandsAndBacklightWritesAreIgnored) {
    ExtrasRig rig;
    auto controller = std::make_shared<ScriptedHardwareController>();
    // Probed first so the backlight reads 0.8 throughout and the ignored write can be seen not to
    // change it.
    rig.model->probeBacklight(kBuiltIn);
    rig.model->mute(true, controller, kDellUUID);
    ASSERT_TRUE(rig.model->busy());

    // A second tap, an input switch and a backlight write change nothing.
    rig.model->mute(true, controller, kDellUUID);
    rig.model->switchInput(17, true, controller, kDellUUID);
    rig.model->writeBacklight(0.3, kBuiltIn);
    // Only the first mute reached the controller; the three calls made while busy left no record.
    EXPECT_THAT(controller->calls(), ElementsAre(std::string("setMute(1, ") + kDellUUID + ")"));
    EXPECT_EQ(rig.level(kBuiltIn), 0.8f);
    EXPECT_EQ(rig.shown(), (ExtrasRig::Shown{.backlight = static_cast<double>(0.8f), .busy = true}));

    // Completes the pending scripted call, whose outcome then returns through the queue.
    controller->finishNext();
    settle(rig.queue);
    EXPECT_EQ(rig.shown(), (ExtrasRig::Shown{.backlight = static_cast<double>(0.8f), .status = "Mute command sent."}));
    // Free again.
    rig.model->writeBacklight(0.3, kBuiltIn);
    EXPECT_EQ(rig.level(kBuiltIn), 0.3f);
}

TEST(HardwareExtrasCommands, WithoutAControllerNothingHappens) {
    ExtrasRig rig;
    int busyChanges = 0;
    // Counts busyChanged emissions to show that a null controller never even sets busy.
    QObject::connect(rig.model.get(), &HardwareExtrasModel::busyChanged, [&] { ++busyChanges; });
    rig.model->mute(true, nullptr, kDellUUID);
    EXPECT_EQ(busyChanges, 0);
    EXPECT_EQ(rig.queue.pending(), 0u);
    EXPECT_EQ(rig.shown(), ExtrasRig::Shown{});
}

TEST(HardwareExtrasCommands, AnOutcomeForThePreviousDisplayIsDropped) {
    struct Case {
        const char* name;
        std::exception_ptr outcome;
    };
    const Case cases[] = {
        {"failure", std::make_exception_ptr(DisplayError::backend("The monitor did not acknowledge DDC commands."))},
        {"success", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExtrasRig rig;
        auto controller = std::make_shared<ScriptedHardwareController>();
        // 2 is out of range, so a failure and its status are on show before the command is sent.
        rig.model->writeBacklight(2, kBuiltIn);  // an earlier failure on show
        rig.model->mute(true, controller, kDellUUID);
        const uint64_t before = rig.model->generation();

        // The view switches to the built-in panel while the command runs.
        rig.model->switchDisplay(kBuiltIn);
        // Switching the display raises the generation by one and clears the earlier failure, while
        // busy stays set for the running command.
        EXPECT_EQ(rig.model->generation(), before + 1);
        const ExtrasRig::Shown switched{.backlight = static_cast<double>(0.8f), .busy = true};
        EXPECT_EQ(rig.shown(), switched);

        controller->finishNext(c.outcome);
        settle(rig.queue);
        // Neither outcome's status nor failure is shown for the old display; busy is cleared and
        // the built-in's 0.8 stays.
        EXPECT_EQ(rig.shown(), (ExtrasRig::Shown{.backlight = static_cast<double>(0.8f)}));
    }
}

TEST(HardwareExtrasCommands, AnOutcomeForAModelThatHasGoneIsDropped) {
    ExtrasRig rig;
    auto controller = std::make_shared<ScriptedHardwareController>();
    rig.model->mute(false, controller, kDellUUID);
    // Finished before the model is reset, so a completion is queued for a model that is gone when
    // it runs.
    controller->finishNext();
    // The completion is queued; the view and its model go before it runs.
    waitForPost(rig.queue);
    rig.model.reset();
    rig.queue.runUntilIdle();
    // Running that completion after the reset must leave the queue empty.
    EXPECT_EQ(rig.queue.pending(), 0u);
}

TEST(HardwareExtrasCommands, ASlotThatCommandsAgainWhileTheOutcomeIsShownIsIgnored) {
    ExtrasRig rig;
    auto controller = std::make_shared<ScriptedHardwareController>();
    // The slot sends another mute from inside statusChanged, while the first outcome is being
    // shown.
    QObject::connect(rig.model.get(), &HardwareExtrasModel::statusChanged,
                     [&] { rig.model->mute(true, controller, kDellUUID); });
    rig.model->mute(true, controller, kDellUUID);
    controller->finishNext();
    settle(rig.queue);
    // Only the first mute reached the controller, and busy ends cleared.
    EXPECT_EQ(controller->calls().size(), 1u);
    EXPECT_FALSE(rig.model->busy());
}

}  // namespace
}  // namespace lumenta
