/*
 * Tests SystemDisplayControls over the simulated Mac: polling a change until it shows, soft
 * disconnect in one configuration transaction with display-by-display retries, what each missing
 * private function disables, rotation through two routes, HDR switching, and reading the boot
 * session and the store path. controlsOf gives the controls the machine's pause, so each wait
 * between checks moves the simulated clock 50 ms and is counted. Tests measure polling by pauses()
 * and by the journal. Fixtures decide how long a change takes to show, and per-test patches or
 * injected Faults change the machine further.
 */
#include "DisplayCore/Json/JsonReader.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayMac/Backend/SystemDisplayControls.h"
#include "tests/mac/SimulatedMachine.h"
#include "tests/support/ThrownError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumenta {
namespace {

using test::SimulatedMachine;
using test::testMachine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Parses the text as a JSON merge patch for a SimulatedMachine's fixture.
Json patch(const char* text) { return parseJson(text); }

// Each wait between checks runs the machine's pause, adding 50 ms to its clock and counting once;
// attempts is the number of checks, 20 unless given.
SystemDisplayControls controlsOf(SimulatedMachine& machine, int64_t attempts = 20) {
    return SystemDisplayControls(SystemDisplayFunctions::system(machine.platform, machine.pause()), attempts);
}


// --- polling ---

TEST(SystemDisplayControlsPolling, ChangeThatShowsOnTheThirdCheckWaitsTwice) {
    for (const bool enabled : {false, true}) {
        SimulatedMachine machine(testMachine("changes-show-after-100ms.json"));
        const auto controls = controlsOf(machine);
        // For the reconnect case the display is first turned off, and the 1000 ms advance lets
        // that change show before the measured call.
        if (enabled) {
            controls.setEnabled(false, {2});
            machine.advance(1000);
        }
        // Only pauses made by the measured call are counted.
        const int before = machine.pauses();
        controls.setEnabled(enabled, {2});
        // Each pause adds 50 ms, so the third check runs 100 ms after the change, with two pauses
        // between the three checks.
        EXPECT_EQ(machine.pauses() - before, 2) << "enabled " << enabled;
        EXPECT_EQ(controls.functions.isActive(2), enabled);
    }
}

TEST(SystemDisplayControlsPolling, ChangeThatNeverShowsFailsAfterTwentyChecks) {
    struct Case {
        bool enabled;
        const char* message;
    };
    for (const Case& c : {Case{false, "macOS did not disconnect the display."},
                          Case{true, "macOS did not reconnect the display."}}) {
        // Turning the display off for the reconnect case must show at once.
        SimulatedMachine machine(testMachine("changes-never-show.json"),
                                 c.enabled ? patch(R"({"settle": {"disable": 0}})") : Json::object());
        const auto controls = controlsOf(machine);
        // The display is set off directly, so only the reconnect's checks are measured.
        if (c.enabled) machine.mac->commit({{2, "enabled", false}}, true);
        // Clearing the journal leaves only the failing call's reads to count.
        machine.mac->clearJournal();
        const DisplayError error = test::thrownDisplayError([&] { controls.setEnabled(c.enabled, {2}); });
        EXPECT_EQ(error.kind(), DisplayError::Kind::backend);
        EXPECT_STREQ(error.what(), c.message);
        // Twenty checks have nineteen pauses between them; no pause follows the last check.
        EXPECT_EQ(machine.pauses(), 19);
        // One online-list read per check; a display that is not listed is not asked further.
        EXPECT_EQ(machine.mac->journal("CGGetOnlineDisplayList").size(), 40u);
    }
}

TEST(SystemDisplayControlsPolling, FewerThanOneAttemptStillChecksOnce) {
    SimulatedMachine machine(testMachine("changes-show-after-100ms.json"));
    // With 0 attempts one check is still made, it fails because the change needs 100 ms, and no
    // pause is taken.
    const auto controls = controlsOf(machine, 0);
    EXPECT_STREQ(test::thrownDisplayError([&] { controls.setEnabled(false, {2}); }).what(), "macOS did not disconnect the display.");
    EXPECT_EQ(machine.pauses(), 0);
}

// --- soft disconnect ---

TEST(SystemDisplayControlsSoftDisconnect, EmptyListTouchesNothingEvenWithoutTheFunction) {
    // The soft-disconnect function is missing from this machine, yet empty lists return without
    // calling anything or throwing.
    SimulatedMachine machine(testMachine("three-displays-instant.json"),
                             patch(R"({"symbols": {"missing": ["CGSConfigureDisplayEnabled"]}})"));
    const auto controls = controlsOf(machine);
    machine.mac->clearJournal();
    controls.setEnabled(false, {});
    controls.setEnabled(true, {});
    EXPECT_THAT(machine.mac->journal(), IsEmpty());
}

TEST(SystemDisplayControlsSoftDisconnect, BatchIsOneSessionTransaction) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    const auto controls = controlsOf(machine);
    machine.mac->clearJournal();
    // Both displays go into transaction #1, which is completed once.
    controls.setEnabled(false, {2, 3});
    EXPECT_THAT(machine.mac->journal("CGSConfigureDisplayEnabled"),
                ElementsAre("CGSConfigureDisplayEnabled(#1, 2, false)", "CGSConfigureDisplayEnabled(#1, 3, false)"));
    EXPECT_THAT(machine.mac->journal("CGCompleteDisplayConfiguration"),
                ElementsAre("CGCompleteDisplayConfiguration(#1, 1)"));
    EXPECT_FALSE(controls.functions.isActive(2));
    EXPECT_FALSE(controls.functions.isActive(3));
    EXPECT_TRUE(controls.functions.isActive(1));
}

TEST(SystemDisplayControlsSoftDisconnect, StatusOfTheBatchIsReported) {
    struct Case {
        bool enabled;
        const char* message;
    };
    for (const Case& c : {Case{false, "Disconnecting the display failed (CoreGraphics 1001)."},
                          Case{true, "Reconnecting the display failed (CoreGraphics 1001)."}}) {
        SimulatedMachine machine(testMachine("three-displays-instant.json"));
        // The fault has no display, so it applies to every display; the status shows up in the
        // message in parentheses.
        machine.mac->inject(Fault{.call = "CGSConfigureDisplayEnabled", .status = 1001});
        const auto controls = controlsOf(machine);
        const DisplayError error = test::thrownDisplayError([&] { controls.setEnabled(c.enabled, {2}); });
        EXPECT_EQ(error.kind(), DisplayError::Kind::backend);
        EXPECT_STREQ(error.what(), c.message);
        // The refused transaction was cancelled, not completed.
        EXPECT_EQ(machine.mac->journal("CGCancelDisplayConfiguration").size(), 1u);
        EXPECT_THAT(machine.mac->journal("CGCompleteDisplayConfiguration"), IsEmpty());
    }
}

TEST(SystemDisplayControlsSoftDisconnect, DisplayUnpluggedMeanwhileDoesNotKeepTheOthersOff) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    const auto controls = controlsOf(machine);
    // Transaction #1 turns both displays off before display 3 is unplugged.
    controls.setEnabled(false, {2, 3});
    machine.mac->unplug(3);
    machine.mac->clearJournal();

    // The batch fails with 1001 because display 3 is gone, then each display is retried in its own
    // transaction: #3 turns display 2 on and #4 fails on display 3.
    const DisplayError error = test::thrownDisplayError([&] { controls.setEnabled(true, {2, 3}); });
    EXPECT_STREQ(error.what(), "Reconnecting the display failed (CoreGraphics 1001).");
    EXPECT_TRUE(controls.functions.isActive(2));
    EXPECT_FALSE(controls.functions.isActive(3));
    // The batch, then each display on its own.
    EXPECT_THAT(machine.mac->journal("CGSConfigureDisplayEnabled"),
                ElementsAre("CGSConfigureDisplayEnabled(#2, 2, true)", "CGSConfigureDisplayEnabled(#2, 3, true)",
                            "CGSConfigureDisplayEnabled(#3, 2, true)", "CGSConfigureDisplayEnabled(#4, 3, true)"));
}

TEST(SystemDisplayControlsSoftDisconnect, RefusedDisplayDoesNotKeepTheOthersOn) {
    SimulatedMachine machine(testMachine("changes-show-after-100ms.json"));
    // Only display 1 refuses, with status 1004; display 2 is still disconnected.
    machine.mac->inject(Fault{.call = "CGSConfigureDisplayEnabled", .display = 1, .status = 1004});
    const auto controls = controlsOf(machine);
    const DisplayError error = test::thrownDisplayError([&] { controls.setEnabled(false, {1, 2}); });
    EXPECT_STREQ(error.what(), "Disconnecting the display failed (CoreGraphics 1004).");
    // The accepted display was waited for before the refusal was reported.
    EXPECT_FALSE(controls.functions.isActive(2));
    EXPECT_TRUE(controls.functions.isActive(1));
}

TEST(SystemDisplayControlsSoftDisconnect, BatchThatFailsOnceSucceedsDisplayByDisplay) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    // times = 1 fails only the first completion, so the batch fails once and the per-display
    // retries succeed.
    machine.mac->inject(Fault{.call = "CGCompleteDisplayConfiguration", .status = 1000, .times = 1});
    const auto controls = controlsOf(machine);
    controls.setEnabled(false, {2, 3});
    EXPECT_FALSE(controls.functions.isActive(2));
    EXPECT_FALSE(controls.functions.isActive(3));
}

TEST(SystemDisplayControlsSoftDisconnect, NoTransactionReportsMinusOne) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    // With no transaction begun there is no CoreGraphics status to report, so -1 is shown.
    machine.mac->inject(Fault{.call = "CGBeginDisplayConfiguration", .refuse = true});
    const auto controls = controlsOf(machine);
    EXPECT_STREQ(test::thrownDisplayError([&] { controls.setEnabled(false, {2}); }).what(),
                 "Disconnecting the display failed (CoreGraphics -1).");
}

// --- missing private functions ---

TEST(SystemDisplayFunctionsLookup, EachMissingFunctionDisablesOnlyItsFeature) {
    // check runs against controls built with one function missing from the machine.
    struct Case {
        const char* missing;
        // What still works, checked on the controls.
        std::function<void(const SystemDisplayControls&, SimulatedMac&)> check;
    };
    const std::vector<Case> cases{
        {"CGSConfigureDisplayEnabled",
         [](const SystemDisplayControls& controls, SimulatedMac&) {
             EXPECT_FALSE(controls.functions.configureEnabled);
             const DisplayError error = test::thrownDisplayError([&] { controls.setEnabled(false, {2}); });
             EXPECT_EQ(error.kind(), DisplayError::Kind::unavailable);
             EXPECT_STREQ(error.what(), "Soft disconnect is unavailable on this version of macOS.");
         }},
        {"SLSSetDisplayRotation",
         [](const SystemDisplayControls& controls, SimulatedMac& mac) {
             EXPECT_FALSE(controls.functions.setRotation);
             // Without SLSSetDisplayRotation, rotation goes through the framebuffer probe alone.
             controls.setRotation(90, 2);
             EXPECT_EQ(mac.journal("IOServiceRequestProbe").size(), 1u);
         }},
        {"CGDisplayIOServicePort",
         [](const SystemDisplayControls& controls, SimulatedMac& mac) {
             EXPECT_FALSE(controls.functions.setRotationIOKit);
             // Without the IOKit service port, rotation goes through SLSSetDisplayRotation.
             controls.setRotation(90, 2);
             EXPECT_EQ(mac.journal("SLSSetDisplayRotation").size(), 1u);
         }},
        {"SLSDisplaySupportsHDRMode",
         [](const SystemDisplayControls& controls, SimulatedMac& mac) {
             EXPECT_EQ(controls.hdrStatus(2), HDRStatus::unsupported);
             EXPECT_EQ(controls.setHDR(true, 2), HDRStatus::unsupported);
             // If the support query is missing, HDR is reported unsupported and the setter is
             // never called.
             EXPECT_THAT(mac.journal("SLSDisplaySetHDRModeEnabled"), IsEmpty());
         }},
        {"SLSDisplayIsHDRModeEnabled",
         [](const SystemDisplayControls& controls, SimulatedMac& mac) {
             EXPECT_EQ(controls.hdrStatus(2), HDRStatus::unsupported);
             EXPECT_EQ(controls.setHDR(true, 2), HDRStatus::unsupported);
             EXPECT_THAT(mac.journal("SLSDisplaySetHDRModeEnabled"), IsEmpty());
         }},
        {"SLSDisplaySetHDRModeEnabled",
         [](const SystemDisplayControls& controls, SimulatedMac& mac) {
             EXPECT_EQ(controls.hdrStatus(2), HDRStatus::unsupported);
             EXPECT_EQ(controls.setHDR(true, 2), HDRStatus::unsupported);
             // If the setter is missing, HDR is reported unsupported without even asking whether
             // the display supports it.
             EXPECT_THAT(mac.journal("SLSDisplaySupportsHDRMode"), IsEmpty());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        // The array is built in JSON so each case names its one missing symbol.
        Json missing = patch(R"({"symbols": {"missing": []}})");
        missing["symbols"]["missing"].push_back(c.missing);
        SimulatedMachine machine(testMachine("three-displays-instant.json"), missing);
        const auto controls = controlsOf(machine);
        // Each case still resolves the active-state and rotation queries.
        EXPECT_TRUE(controls.functions.isActive);
        EXPECT_TRUE(controls.functions.rotation);
        machine.mac->clearJournal();
        c.check(controls, *machine.mac);
    }
}

TEST(SystemDisplayFunctionsLookup, UnopenedFrameworkFallsBackToTheDefaultNamespace) {
    // In this fixture the framework does not open, so lookups go through RTLD_DEFAULT, which finds
    // configureEnabled and the IOKit rotation path but not SLSSetDisplayRotation or HDR.
    SimulatedMachine machine(testMachine("skylight-does-not-open.json"));
    const auto controls = controlsOf(machine);
    EXPECT_TRUE(controls.functions.configureEnabled);
    EXPECT_TRUE(controls.functions.setRotationIOKit);
    EXPECT_FALSE(controls.functions.setRotation);
    EXPECT_EQ(controls.hdrStatus(1), HDRStatus::unsupported);
    controls.setEnabled(false, {2});
    EXPECT_FALSE(controls.functions.isActive(2));
    EXPECT_THAT(machine.mac->journal("dlsym"),
                ::testing::Contains("dlsym(RTLD_DEFAULT, \"CGSConfigureDisplayEnabled\")"));
}

// --- rotation ---

TEST(SystemDisplayControlsRotation, InvalidAngleIsRefusedBeforeAnyCall) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    const auto controls = controlsOf(machine);
    machine.mac->clearJournal();
    // 45, -90 and 360 are all refused; only 0, 90, 180 and 270 are accepted.
    for (const int64_t degrees : {45, -90, 360}) {
        const DisplayError error = test::thrownDisplayError([&] { controls.setRotation(degrees, 2); });
        EXPECT_EQ(error.kind(), DisplayError::Kind::invalid);
        EXPECT_STREQ(error.what(), "Rotation must be 0°, 90°, 180°, or 270°.");
    }
    // Validation happens before any lookup or call, so the journal stays empty.
    EXPECT_THAT(machine.mac->journal(), IsEmpty());
}

TEST(SystemDisplayControlsRotation, AngleAlreadyReachedCallsNothingEvenWithoutFunctions) {
    SimulatedMachine rotated(testMachine("three-displays-instant.json"),
                             patch(R"({"symbols": {"missing": ["SLSSetDisplayRotation", "CGDisplayIOServicePort"]}})"));
    // A rotation of 90.3 counts as already being at 90, so no function is needed.
    rotated.mac->commit({{2, "rotation", 90.3}}, true);
    const auto controls = controlsOf(rotated);
    rotated.mac->clearJournal();
    controls.setRotation(90, 2);
    EXPECT_THAT(rotated.mac->journal("SLSSetDisplayRotation"), IsEmpty());
    EXPECT_THAT(rotated.mac->journal("IOServiceRequestProbe"), IsEmpty());
    // A different angle needs a rotation function, and both are missing.
    EXPECT_STREQ(test::thrownDisplayError([&] { controls.setRotation(180, 2); }).what(),
                 "Display rotation is unavailable on this version of macOS.");
}

TEST(SystemDisplayControlsRotation, WindowServerFirstThenFramebufferProbe) {
    SimulatedMachine machine(testMachine("changes-show-after-100ms.json"));
    // SkyLight refuses with 1001, so the framebuffer probe is used and the change shows after two
    // pauses.
    machine.mac->inject(Fault{.call = "SLSSetDisplayRotation", .status = 1001});
    const auto controls = controlsOf(machine);
    machine.mac->clearJournal();
    controls.setRotation(270, 2);
    EXPECT_EQ(controls.functions.rotation(2), 270);
    EXPECT_EQ(machine.pauses(), 2);
    // Code 5 in bits 16 and up, bit 10 set.
    EXPECT_THAT(machine.mac->journal("IOServiceRequestProbe"),
                ElementsAre("IOServiceRequestProbe(" + std::to_string(0x10000 + 2) + ", " +
                            std::to_string(5 * 65536 + 1024) + ")"));
}

TEST(SystemDisplayControlsRotation, BothMethodsFailingAreNamedInOneMessage) {
    SimulatedMachine machine(testMachine("changes-never-show.json"));
    // SkyLight accepts with status 0 but the change never shows, and the refused service port
    // gives -1; both statuses appear in the message after all twenty checks.
    machine.mac->inject(Fault{.call = "CGDisplayIOServicePort", .refuse = true});
    const auto controls = controlsOf(machine);
    const DisplayError error = test::thrownDisplayError([&] { controls.setRotation(90, 2); });
    EXPECT_EQ(error.kind(), DisplayError::Kind::backend);
    EXPECT_STREQ(error.what(), "macOS did not rotate the display to 90° (SkyLight status 0, IOKit status -1).");
    EXPECT_EQ(machine.pauses(), 19);
}

// --- HDR ---

TEST(SystemDisplayControlsHDR, SwitchesAndReportsTheStateReached) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    const auto controls = controlsOf(machine);
    // Display 2 supports HDR and starts off.
    EXPECT_EQ(controls.hdrStatus(2), HDRStatus::off);
    EXPECT_EQ(controls.setHDR(true, 2), HDRStatus::on);
    EXPECT_EQ(controls.hdrStatus(2), HDRStatus::on);
    machine.mac->clearJournal();
    // Already on: the setter is not called.
    EXPECT_EQ(controls.setHDR(true, 2), HDRStatus::on);
    EXPECT_THAT(machine.mac->journal("SLSDisplaySetHDRModeEnabled"), IsEmpty());
    EXPECT_EQ(controls.setHDR(false, 2), HDRStatus::off);
    // A display without HDR.
    EXPECT_EQ(controls.setHDR(true, 3), HDRStatus::unsupported);
    EXPECT_EQ(controls.hdrStatus(3), HDRStatus::unsupported);
}

TEST(SystemDisplayControlsHDR, DisplayThatLosesSupportWhenSwitchedOffIsUnsupportedAtTheFirstCheck) {
    SimulatedMachine machine(testMachine("hdr-support-lost-when-off.json"));
    const auto controls = controlsOf(machine);
    // Switching off removes support, so the first check already sees unsupported and no pause is
    // taken.
    EXPECT_EQ(controls.setHDR(false, 1), HDRStatus::unsupported);
    EXPECT_EQ(machine.pauses(), 0);
}

TEST(SystemDisplayControlsHDR, AcceptedSwitchThatNeverShowsReturnsTheOldState) {
    SimulatedMachine machine(testMachine("changes-never-show.json"));
    const auto controls = controlsOf(machine);
    // The switch is accepted but never shows, so after twenty checks the old state off is returned
    // rather than an error.
    EXPECT_EQ(controls.setHDR(true, 1), HDRStatus::off);
    EXPECT_EQ(machine.pauses(), 19);
}

TEST(SystemDisplayControlsHDR, RefusedSwitchThatNeverShowsThrowsItsStatus) {
    struct Case {
        bool enabled;
        const char* message;
    };
    for (const Case& c : {Case{true, "Switching HDR on failed (status 1001)."},
                          Case{false, "Switching HDR off failed (status 1001)."}}) {
        // A merge patch replaces arrays whole, so this machine has only display 1, with HDR
        // supported.
        Json only = patch(R"({"displays": [{"id": 1, "name": "Only", "hdr": {"supported": true},
                               "modes": [{"width": 800, "height": 600, "refreshRate": 60}]}]})");
        // The display starts in the opposite state, so the setter has to be called.
        only["displays"][0]["hdr"]["enabled"] = !c.enabled;
        SimulatedMachine machine(testMachine("three-displays-instant.json"), only);
        machine.mac->inject(Fault{.call = "SLSDisplaySetHDRModeEnabled", .status = 1001});
        const auto controls = controlsOf(machine);
        // The refused switch never shows, so its status is thrown in a message for that direction.
        EXPECT_STREQ(test::thrownDisplayError([&] { controls.setHDR(c.enabled, 1); }).what(), c.message);
    }
}

TEST(SystemDisplayControlsHDR, SwitchThatShowsLateIsWaitedFor) {
    SimulatedMachine machine(testMachine("changes-show-after-100ms.json"));
    const auto controls = controlsOf(machine);
    // The switch shows after 100 ms, so two 50 ms pauses come before on is reported.
    EXPECT_EQ(controls.setHDR(true, 1), HDRStatus::on);
    EXPECT_EQ(machine.pauses(), 2);
}

// --- boot session and store location ---

class FixedSystemControl : public SystemControl {
public:
    // Size answered for kern.bootsessionuuid; empty makes the size query fail.
    std::optional<size_t> size;
    // Bytes copied by readValue; empty makes the read fail.
    std::optional<std::string> bytes;

    std::optional<size_t> valueSize(std::string_view name) override {
        // Any other name has no size.
        return name == "kern.bootsessionuuid" ? size : std::nullopt;
    }
    bool readValue(std::string_view, std::span<uint8_t> buffer) override {
        if (!bytes) return false;
        // At most the buffer's size is copied, and a shorter string leaves the rest of the buffer
        // unchanged.
        for (size_t i = 0; i < buffer.size() && i < bytes->size(); ++i) buffer[i] = static_cast<uint8_t>((*bytes)[i]);
        return true;
    }
};

TEST(SystemDisplayControlsBootSession, ReadsTheTextUpToTheFirstZeroByte) {
    struct Case {
        std::optional<size_t> size;
        std::optional<std::string> bytes;
        std::optional<std::string> expected;
    };
    // The text stops at the first zero byte, so "ab\0cd" gives "ab", and a byte 0xFF becomes the
    // replacement character EF BF BD. A size of 0, a failed size query or a failed read each give
    // no session.
    const std::vector<Case> cases{
        {37, std::string("A1B2C3D4-0000-4000-8000-00000000000F\0", 37), "A1B2C3D4-0000-4000-8000-00000000000F"},
        {8, std::string("ab\0cd\0\0\0", 8), "ab"},
        // Ill-formed UTF-8 is replaced, not dropped.
        {4, std::string("a\xFF" "b\0", 4), "a\xEF\xBF\xBD" "b"},
        {0, std::string(), std::nullopt},
        {std::nullopt, std::string("x"), std::nullopt},
        {4, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        FixedSystemControl control;
        control.size = c.size;
        control.bytes = c.bytes;
        EXPECT_EQ(SystemDisplayControls::bootSession(control), c.expected);
    }
}

TEST(SystemDisplayControlsBootSession, SimulatedMacReportsTheFixtureSession) {
    SimulatedMachine fixed(testMachine("three-displays-instant.json"), patch(R"({"bootSession": "SESSION-1"})"));
    // The session comes from the fixture's bootSession field.
    EXPECT_EQ(SystemDisplayControls::bootSession(*fixed.platform.systemControl), "SESSION-1");
    // A refused sysctlbyname gives no session rather than an error.
    fixed.mac->inject(Fault{.call = "sysctlbyname", .refuse = true});
    EXPECT_EQ(SystemDisplayControls::bootSession(*fixed.platform.systemControl), std::nullopt);
}

TEST(SystemDisplayControlsStore, LivesInTheLumentaFolderOfTheDataFolder) {
    // A set data folder is used as it is; an empty one falls back to .local/share under the home
    // folder.
    EXPECT_EQ(SystemDisplayControls::defaultStoreURL(UserEnvironment{.xdgDataHome = "/data", .home = "/home/u"}),
              std::filesystem::path("/data/Lumenta/disconnected-displays.json"));
    EXPECT_EQ(SystemDisplayControls::defaultStoreURL(UserEnvironment{.xdgDataHome = "", .home = "/home/u"}),
              std::filesystem::path("/home/u/.local/share/Lumenta/disconnected-displays.json"));
}

}  // namespace
}  // namespace lumenta
