// Changes applied at once, without a record: arrangement, HDR and software brightness.

#include "tests/core/engine/EngineFixture.h"

namespace lumenta::test {
namespace {

using Strings = std::vector<std::string>;

class EngineImmediate : public EngineFixture {};

TEST_F(EngineImmediate, ArrangeAppliesEveryEnabledDisplaysOriginWithoutModes) {
    // Only "b" is named, yet the apply covers built-in, a and b: arrange sends every enabled
    // display, the unnamed ones at their present origins.
    engine.arrange({{"b", {.x = 0, .y = -1440}}});
    const auto applied = backend->applied();
    ASSERT_EQ(applied.size(), 1u);
    std::vector<DisplayConfiguration> expected = presentState(startingDisplays());
    expected.pop_back();  // "c" is off
    // Arrange carries origins only, so every expected mode is cleared.
    for (auto& configuration : expected) configuration.mode.reset();
    // After "c" is dropped, index 2 is "b".
    expected[2].origin = {.x = 0, .y = -1440};
    EXPECT_EQ(applied[0], expected);
    // One discover before the apply and one after it; the second is what engine.displays() now
    // reflects.
    EXPECT_EQ(backend->log(), (Strings{"discover", "apply built-in a b", "discover"}));
    EXPECT_EQ(engine.displays(), backend->displays);
    // Arrange needs no confirmation, so it writes no recovery record.
    EXPECT_FALSE(recordOnDisk());

    // An empty map puts every enabled display where it is.
    backend->clearLog();
    engine.arrange({});
    expected[2].origin = {.x = 0, .y = -1440};
    EXPECT_EQ(backend->applied().at(0), expected);
}

TEST_F(EngineImmediate, ArrangeRefusesBeforeCallingTheBackend) {
    // Index 2 is "b"; making it mirror "a" makes the third call hit the mirror rule.
    backend->displays[2].mirrorSourceID = "a";
    const auto noLonger = DisplayError::unavailable("This display is no longer available. Refresh and try again.");
    // An unknown id and a display that is off are refused with the same message.
    EXPECT_EQ(thrownDisplayError([&] { engine.arrange({{"z", {}}}); }), noLonger);
    EXPECT_EQ(thrownDisplayError([&] { engine.arrange({{"c", {}}}); }), noLonger);
    EXPECT_EQ(thrownDisplayError([&] { engine.arrange({{"b", {}}}); }),
              DisplayError::invalid("A mirrored display follows its source’s position."));
    // All three refusals happen before any apply.
    EXPECT_TRUE(backend->applied().empty());

    startCountdown();
    // With a change pending, even an empty map is refused, and the backend is not called at all.
    EXPECT_EQ(thrownDisplayError([&] { engine.arrange({}); }), DisplayError::pendingChange());
    EXPECT_TRUE(backend->calls.empty());
}

TEST_F(EngineImmediate, ArrangeReportsTheApplyErrorOverTheRediscovery) {
    // Both the apply and a later discovery are scripted to fail; the apply's message is the one
    // thrown.
    backend->failApply(DisplayError::backend("Arrangement refused."));
    backend->failDiscover(DisplayError::backend("Listing failed."), 2);
    EXPECT_EQ(thrownText([&] { engine.arrange({}); }), "Arrangement refused.");

    // A fresh world with only the discovery failure: arrange throws nothing, and the new origin
    // still reaches the backend.
    EngineWorld world;
    world.backend->failDiscover(DisplayError::backend("Listing failed."), 2);
    EXPECT_EQ(thrownText([&] { world.engine.arrange({{"a", {.x = 1512, .y = 10}}}); }), "");
    EXPECT_EQ(find(world.backend->displays, "a").origin, (DisplayOrigin{.x = 1512, .y = 10}));
}

TEST_F(EngineImmediate, SetHDRCallsTheBackendOnlyForARealChange) {
    struct Case {
        std::string name;
        std::string display;
        bool enable;
        HDRStatus present;
        HDRStatus result;
        bool backendCalled;
    };
    const std::vector<Case> cases{
        {"unsupported", "built-in", true, HDRStatus::unsupported, HDRStatus::unsupported, false},
        {"already on", "a", true, HDRStatus::on, HDRStatus::on, false},
        {"already off", "a", false, HDRStatus::off, HDRStatus::off, false},
        {"turned on", "a", true, HDRStatus::off, HDRStatus::on, true},
        {"turned off", "a", false, HDRStatus::on, HDRStatus::off, true},
    };
    // Each case gets a fresh world, so the HDR state set here does not leak between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld world;
        for (auto& d : world.backend->displays) {
            if (d.id == c.display) d.hdr = c.present;
        }
        EXPECT_EQ(world.engine.setHDR(c.enable, c.display), c.result);
        // A real change logs the hdr call between two discovers; otherwise only the first discover
        // happens.
        const Strings expected = c.backendCalled
                                     ? Strings{"discover", "hdr " + c.display + (c.enable ? " on" : " off"), "discover"}
                                     : Strings{"discover"};
        EXPECT_EQ(world.backend->log(), expected);
        // The returned status is also what engine.displays() holds afterwards.
        EXPECT_EQ(find(world.engine.displays(), c.display).hdr, c.result);
    }
}

TEST_F(EngineImmediate, SetHDRFailures) {
    const auto notConnected = DisplayError::unavailable("This display is not connected.");
    // An unknown id ("z") and a display that is off ("c") both count as not connected.
    EXPECT_EQ(thrownDisplayError([&] { (void)engine.setHDR(true, "z"); }), notConnected);
    EXPECT_EQ(thrownDisplayError([&] { (void)engine.setHDR(true, "c"); }), notConnected);

    // reachedHDR scripts what the backend reports after switching. The engine sees the request
    // unmet and reports that the platform did not enable HDR.
    backend->reachedHDR = HDRStatus::unsupported;
    EXPECT_EQ(thrownDisplayError([&] { (void)engine.setHDR(true, "a"); }),
              DisplayError::backend("macOS did not enable HDR on Display a."));

    // Index 1 is "a". It starts on, and the backend still reports it on after an off request.
    backend->displays[1].hdr = HDRStatus::on;
    backend->reachedHDR = HDRStatus::on;
    EXPECT_EQ(thrownDisplayError([&] { (void)engine.setHDR(false, "a"); }),
              DisplayError::backend("macOS did not disable HDR on Display a."));

    // A backend error passes through after the displays were rediscovered.
    backend->failHDR(DisplayError::backend("HDR switch failed."));
    backend->clearLog();
    EXPECT_EQ(thrownDisplayError([&] { (void)engine.setHDR(false, "a"); }), DisplayError::backend("HDR switch failed."));
    // The scripted error is thrown only after the closing discover has run.
    EXPECT_EQ(backend->log(), (Strings{"discover", "hdr a off", "discover"}));

    startCountdown();
    EXPECT_EQ(thrownDisplayError([&] { (void)engine.setHDR(true, "a"); }), DisplayError::pendingChange());
}

TEST_F(EngineImmediate, SetBrightnessSetsEachDisplayOnce) {
    // "b" is named twice, but each display is set once, in the order first named: b, then a.
    engine.setBrightness(0.5, {"b", "a", "b"});
    EXPECT_EQ(backend->log(), (Strings{"discover", "brightness b 0.5", "brightness a 0.5", "discover"}));
    EXPECT_EQ(find(engine.displays(), "a").softwareBrightness, 0.5);
    EXPECT_EQ(find(engine.displays(), "b").softwareBrightness, 0.5);
    EXPECT_FALSE(recordOnDisk());
}

TEST_F(EngineImmediate, SetBrightnessRefusals) {
    // Index 2 is "b"; without software dimming it triggers the last case.
    backend->displays[2].capabilities.softwareDimming = false;
    struct Case {
        std::vector<std::string> ids;
        double level;
        DisplayError error;
    };
    const std::vector<Case> cases{
        {{"a"}, 0.1, DisplayError::invalid("Software brightness must be between 15% and 100%.")},
        {{}, 0.5, DisplayError::invalid("Select at least one connected display.")},
        {{"a", "z"}, 0.5, DisplayError::unavailable("Software dimming is unavailable for display z.")},
        {{"c"}, 0.5, DisplayError::unavailable("Software dimming is unavailable for display c.")},
        {{"b"}, 0.5, DisplayError::unavailable("Software dimming is unavailable for display b.")},
    };
    // Five cases give only four discovers. The 0.1 case fails before discovery; the other four
    // discover and then refuse.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.what());
        EXPECT_EQ(thrownDisplayError([&] { engine.setBrightness(c.level, c.ids); }), c.error);
    }
    // The level is judged before anything is discovered; nothing is set.
    EXPECT_EQ(backend->log(), Strings(4, "discover"));

    startCountdown();
    // A pending change is reported even ahead of the out-of-range level.
    EXPECT_EQ(thrownDisplayError([&] { engine.setBrightness(0.1, {"a"}); }), DisplayError::pendingChange());
}

TEST_F(EngineImmediate, AFailedBrightnessChangePutsEveryDisplayBack) {
    // "a" starts at 0.8 and "b" at 0.9, so the rollback values can be told apart in the log.
    backend->displays[1].softwareBrightness = 0.8;
    backend->displays[2].softwareBrightness = 0.9;
    backend->failBrightness("b", DisplayError::backend("Dimming b failed."), 1, 1);
    EXPECT_EQ(thrownDisplayError([&] { engine.setBrightness(0.5, {"a", "b"}); }),
              DisplayError::backend("Dimming b failed."));
    // Both displays are set forward. After b fails, each is set back to its level from before the
    // call, in request order, followed by one discover.
    EXPECT_EQ(backend->log(), (Strings{"discover", "brightness a 0.5", "brightness b 0.5", "brightness a 0.8",
                                       "brightness b 0.9", "discover"}));
    EXPECT_EQ(find(engine.displays(), "a").softwareBrightness, 0.8);
    EXPECT_EQ(find(engine.displays(), "b").softwareBrightness, 0.9);
}

TEST_F(EngineImmediate, AFailedRollbackIsNamed) {
    backend->failBrightness("b", DisplayError::backend("Dimming b failed."));
    backend->failBrightness("a", DisplayError::backend("Dimming a failed."), 2);
    // The message keeps b's forward failure, then lists each rollback failure after "Restore
    // failed:", joined with "; " in request order.
    EXPECT_EQ(thrownDisplayError([&] { engine.setBrightness(0.5, {"a", "b"}); }),
              DisplayError::backend("Dimming b failed. Restore failed: Dimming a failed.; Dimming b failed."));
}

}  // namespace
}  // namespace lumenta::test
