// Previews: validation, the record written before the change, verification and
// the restore after a failure.

#include "tests/core/engine/EngineFixture.h"

#include <cmath>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumenta::test {
namespace {

using Strings = std::vector<std::string>;

// Previews are compared against the starting displays, not against whatever the backend holds
// after a test's edits.
class EnginePreview : public EngineFixture {
protected:
    // Nothing was applied, nothing waits and no record is on disk.
    void expectUntouched() {
        EXPECT_TRUE(backend->applied().empty());
        EXPECT_FALSE(engine.pending());
        EXPECT_FALSE(engine.awaitingReconnection());
        EXPECT_FALSE(recordOnDisk());
    }

    // Built from startingDisplays, so it is the state before any test edit.
    std::vector<DisplayConfiguration> present() const { return presentState(startingDisplays()); }
};

TEST_F(EnginePreview, WritesThePreviousStateBeforeApplyingAndLeavesTheChangePending) {
    std::optional<RecoveryRecord> onDiskDuringApply;
    bool pendingDuringApply = false;
    // Runs inside the backend's apply. It captures what existed at that moment: the record on disk
    // and whether the engine was already pending.
    backend->duringApply = [&] {
        onDiskDuringApply = recordOnFile();
        pendingDuringApply = engine.pending().has_value();
    };
    engine.preview(modeChangeOfA(), now, 20, false);

    // The first identifier from countingUuids ends in 1. The record holds the state before the
    // change and expires at now plus 20 s.
    const RecoveryRecord expected{.id = Uuid{.bytes = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
                                  .expiresAt = deadline,
                                  .configurations = present()};
    ASSERT_TRUE(onDiskDuringApply);
    EXPECT_EQ(*onDiskDuringApply, expected);
    EXPECT_TRUE(pendingDuringApply);
    EXPECT_EQ(engine.pending(), expected);
    EXPECT_FALSE(engine.awaitingReconnection());
    EXPECT_EQ(recordOnFile(), expected);
    // The apply lists every display, "c" included, even though it is off.
    EXPECT_EQ(backend->log(), (Strings{"discover", "apply built-in a b c", "discover"}));
    EXPECT_EQ(modeOf("a"), mode(1920, 1080).id);
    EXPECT_EQ(engine.displays(), backend->displays);
}

TEST_F(EnginePreview, RefusesABadTimeoutBeforeDiscovering) {
    const double huge = 1e300;  // a deadline no record can hold
    // Zero, negative, infinite, NaN and huge timeouts all fail with the same error.
    for (const double timeout : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan(""), huge}) {
        SCOPED_TRACE(timeout);
        EXPECT_EQ(thrownDisplayError([&] { engine.preview(modeChangeOfA(), now, timeout, false); }),
                  DisplayError::invalid("Invalid confirmation timeout."));
        // No call reached the backend, not even discovery.
        EXPECT_TRUE(backend->calls.empty());
        expectUntouched();
    }
}

TEST_F(EnginePreview, APendingChangeIsReportedFirst) {
    startCountdown();
    // The empty list and the zero timeout would each fail on their own; the pending change is
    // reported ahead of both.
    EXPECT_EQ(thrownDisplayError([&] { engine.preview({}, now, 0, false); }), DisplayError::pendingChange());
    EXPECT_TRUE(backend->calls.empty());
}

// One validation scenario. `world` edits the backend's displays first, `change` edits the present
// state, and `method` chooses the dimming method whose floor applies.
struct ValidationCase {
    std::string name;
    std::function<void(std::vector<Display>&)> world = [](std::vector<Display>&) {};
    std::function<void(std::vector<DisplayConfiguration>&)> change;
    std::optional<DisplayError> error;  // nothing: the preview goes ahead
    DimmingMethod method = DimmingMethod::overlay;
};

// Precondition: the id is in the list; otherwise find_if's end is dereferenced.
DisplayConfiguration& of(std::vector<DisplayConfiguration>& configurations, const std::string& id) {
    return *std::find_if(configurations.begin(), configurations.end(),
                         [&](const DisplayConfiguration& c) { return c.displayID == id; });
}

TEST_F(EnginePreview, ValidatesTheTargetBeforeWritingAnything) {
    const auto unique = DisplayError::invalid("A configuration must contain unique displays.");
    const auto mirrorOther = DisplayError::invalid("A display must mirror a different connected display.");
    const auto cycle = DisplayError::invalid("Mirroring cannot contain a cycle.");
    const std::vector<ValidationCase> cases{
        {.name = "empty list", .change = [](auto& c) { c.clear(); }, .error = unique},
        {.name = "a display twice", .change = [](auto& c) { c.push_back(c[1]); }, .error = unique},
        {.name = "brightness below the overlay floor",
         .change = [](auto& c) { of(c, "a").softwareBrightness = 0.1; },
         .error = DisplayError::invalid("Software brightness must be between 15% and 100%.")},
        {.name = "the same level with colour tables",
         .change = [](auto& c) { of(c, "a").softwareBrightness = 0.1; },
         .method = DimmingMethod::colorTable},
        {.name = "brightness is judged before the display is looked up",
         .change = [](auto& c) { c.push_back(with(configuration("z"), [](auto& z) { z.softwareBrightness = 2; })); },
         .error = DisplayError::invalid("Software brightness must be between 15% and 100%.")},
        {.name = "unknown display",
         .change = [](auto& c) { c.push_back(configuration("z")); },
         .error = DisplayError::unavailable("A display required by this configuration is disconnected: z.")},
        {.name = "rotation",
         .change = [](auto& c) { of(c, "a").rotation = 45; },
         .error = DisplayError::invalid("Rotation must be 0°, 90°, 180°, or 270°.")},
        {.name = "mode the display does not offer",
         .change = [](auto& c) { of(c, "a").mode = mode(1280, 800); },
         .error = DisplayError::unavailable("1280 × 800 · 60 Hz is unavailable on Display a.")},
        {.name = "an offered mode under another id",
         .change = [](auto& c) { of(c, "a").mode = with(mode(1920, 1080), [](auto& m) { m.id = "other"; }); }},
        {.name = "mirroring itself",
         .change = [](auto& c) { of(c, "a").mirrorSourceID = "a"; },
         .error = mirrorOther},
        {.name = "mirroring a display that stays off",
         .change = [](auto& c) { of(c, "a").mirrorSourceID = "c"; },
         .error = mirrorOther},
        {.name = "mirroring a display turned off in the same list",
         .change =
             [](auto& c) {
                 // "b" is turned off in the same list, so "a" cannot mirror it even though "b" is
                 // on now.
                 of(c, "a").mirrorSourceID = "b";
                 of(c, "b").isEnabled = false;
             },
         .error = mirrorOther},
        {.name = "mirroring a display turned on in the same list",
         .change =
             [](auto& c) {
                 // "c" is off now but turned on by the same list, so mirroring it is accepted.
                 of(c, "a").mirrorSourceID = "c";
                 of(c, "c").isEnabled = true;
             }},
        {.name = "a cycle through a display's present state",
         .world = [](auto& d) { d[2].mirrorSourceID = "a"; },
         .change =
             [](auto& c) {
                 // "b" is left out, so its present mirror of "a" (set by `world`) still counts,
                 // closing the loop a → b → a.
                 std::erase_if(c, [](const DisplayConfiguration& each) { return each.displayID == "b"; });
                 of(c, "a").mirrorSourceID = "b";
             },
         .error = cycle},
        {.name = "the list's own entry ends the chain",
         .world = [](auto& d) { d[2].mirrorSourceID = "a"; },
         .change =
             [](auto& c) {
                 // b's own entry drops its mirror. That overrides the present state and breaks the
                 // chain.
                 of(c, "a").mirrorSourceID = "b";
                 of(c, "b").mirrorSourceID.reset();
             }},
        {.name = "a cycle within the list",
         .change =
             [](auto& c) {
                 // Each entry mirrors the other, so the cycle lies wholly within the list.
                 of(c, "a").mirrorSourceID = "b";
                 of(c, "b").mirrorSourceID = "a";
             },
         .error = cycle},
        {.name = "a display that stays off is not checked for mode or mirror source",
         .change =
             [](auto& c) {
                 // "c" stays off, so neither the unoffered mode nor the unknown source is checked.
                 of(c, "c").mode = mode(640, 480);
                 of(c, "c").mirrorSourceID = "nowhere";
             }},
        {.name = "a display turned off is not checked for mode",
         .change =
             [](auto& c) {
                 of(c, "a").isEnabled = false;
                 of(c, "a").mode = mode(640, 480);
             }},
        {.name = "a level a display that stays off carries from another method blocks nothing",
         .world = [](auto& d) { d[3].softwareBrightness = 0.05; },
         .change = [](auto& c) { of(c, "a").mode = mode(1920, 1080); }},
        {.name = "a display turned off is not held to the brightness floor",
         .change =
             [](auto& c) {
                 // Were "a" kept on, 0.05 would fail the overlay floor of 15%.
                 of(c, "a").isEnabled = false;
                 of(c, "a").softwareBrightness = 0.05;
             }},
        {.name = "the soft-disconnect policy",
         .change = [](auto& c) { of(c, "built-in").isEnabled = false; },
         .error = DisplayError::invalid(
             "Built-in Panel is the main display and cannot be disconnected. Make another display main first.")},
    };
    // Each case builds a fresh world, so refusals and pending changes do not carry over between
    // cases.
    for (const ValidationCase& c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld world;
        c.world(world.backend->displays);
        world.backend->method = c.method;
        auto configurations = presentState(world.backend->displays);
        c.change(configurations);
        // On refusal, preview is called twice: once for the text and once to compare the whole
        // DisplayError. The second call must refuse the same way, since the first left nothing
        // pending.
        const std::string thrown = thrownText([&] { world.engine.preview(configurations, now, 20, false); });
        if (c.error) {
            EXPECT_EQ(thrown, c.error->what());
            EXPECT_EQ(thrownDisplayError([&] { world.engine.preview(configurations, now, 20, false); }), *c.error);
            EXPECT_TRUE(world.backend->applied().empty());
            EXPECT_FALSE(world.engine.pending());
            EXPECT_FALSE(world.recordOnDisk());
        } else {
            EXPECT_EQ(thrown, "");
            // Accepted cases must leave a change waiting to be kept.
            EXPECT_TRUE(world.engine.pending());
        }
    }
}

// A quarter turn transposes a display's modes. A change that also sets a rotation
// names its mode as the display offers it now or as it will offer it once turned
// (a preset kept in another rotation); without a rotation only the present form counts.
TEST(EnginePreviewRotation, AModeIsJudgedInTheRotationTheChangeSets) {
    // Its forms in the other rotations come from `turned`, whose results the test only compares.
    const DisplayMode upright = mode(2560, 1440);
    const std::vector<std::optional<double>> targets{std::nullopt, 0.0, 90.0, 180.0, 270.0};
    // Four present rotations times five targets times four cases gives 80 fresh worlds.
    for (const double current : {0.0, 90.0, 180.0, 270.0}) {
        for (const std::optional<double>& target : targets) {
            // `present` is the mode as the display shows it now. `after` is its form in the
            // rotation the change leaves, which is the present rotation when no target is set.
            const DisplayMode present = upright.turned(0, current);
            const DisplayMode after = upright.turned(0, target.value_or(current));
            struct Case {
                const char* name;
                DisplayMode mode;
                bool accepted;
            };
            // The transposed form is accepted only when a target is set and `after` differs from
            // `present`. With no target, or a target that leaves the form unchanged, it matches
            // neither accepted form.
            const Case cases[] = {
                {"as it will show", after, true},
                {"as it shows now", present, true},
                {"the other form", present.transposed(), target && after != present},
                {"a mode it offers in no rotation", mode(1280, 800).turned(0, target.value_or(current)), false},
            };
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(c.name) + ", at " + std::to_string(current) + "°, to " +
                             (target ? std::to_string(*target) + "°" : "the same"));
                EngineWorld world;
                Display& a = *std::find_if(world.backend->displays.begin(), world.backend->displays.end(),
                                           [](const Display& each) { return each.id == "a"; });
                a.rotation = current;
                // The display's rotation, its offered modes and its current mode are all put into
                // the present rotation, so the backend is consistent before the change.
                for (DisplayMode& each : a.modes) each = each.turned(0, current);
                a.currentMode = a.currentMode->turned(0, current);
                auto configurations = presentState(world.backend->displays);
                // A nullopt target leaves the change without a rotation.
                of(configurations, "a").rotation = target;
                of(configurations, "a").mode = c.mode;
                const std::string thrown =
                    thrownText([&] { world.engine.preview(configurations, world.now, 20, false); });
                if (c.accepted) {
                    EXPECT_EQ(thrown, "");
                    EXPECT_TRUE(world.engine.pending());
                } else {
                    // The refusal names the mode by its title.
                    EXPECT_EQ(thrown, c.mode.title() + " is unavailable on Display a.");
                    EXPECT_TRUE(world.backend->applied().empty());
                }
            }
        }
    }
}

TEST(EnginePreviewRecord, AFailedRecordWriteLeavesTheDisplaysAlone) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        // Puts something that cannot hold the record where it must go; gives a descriptor to close, or -1.
        std::function<int(const fs::path&)> block;
        std::string error;  // "": any error
    };
    // Each block puts something that is not a regular file at the record's path.
    const Case cases[] = {
        {.name = "a folder", .block = [](const fs::path& file) { fs::create_directories(file); return -1; }},
        // A record poured into a device could never be read back.
        {.name = "a link to a device",
         .block = [](const fs::path& file) { fs::create_symlink("/dev/null", file); return -1; },
         .error = "it is not a regular file."},
        // A reader is there, so that a write into the FIFO cannot hang the test.
        {.name = "a FIFO",
         .block = [](const fs::path& file) {
             ::mkfifo(file.c_str(), 0600);
             // O_NONBLOCK lets this read-only open of the FIFO return at once without a writer;
             // the descriptor is returned so the test can read and close it.
             return ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
         },
         .error = "it is not a regular file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld world;
        // The data folder is made first, so the block can be placed at the record's path.
        fs::create_directories(world.store.url.parent_path());
        const int reader = c.block(world.store.url);
        const std::string error = thrownText([&] { world.engine.preview(world.modeChangeOfA(), world.now, 20, false); });
        // An empty `error` in the case accepts any message, as long as one is thrown.
        EXPECT_NE(error, "");
        if (!c.error.empty()) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
        // Only the first discover happened: the failed write stopped the preview before any apply.
        EXPECT_EQ(world.backend->log(), (Strings{"discover"}));
        EXPECT_FALSE(world.engine.pending());
        if (reader >= 0) {
            char byte = 0;
            // With no writer, a read on the FIFO returns 0 (end of file) rather than a byte.
            EXPECT_EQ(::read(reader, &byte, 1), 0);  // nothing was written into it
            ::close(reader);
        }
    }
}

// `platform` scripts the backend, `change` edits the present state, and `error` is the full
// expected message.
struct VerificationCase {
    std::string name;
    std::function<void(ScriptedBackend&)> platform;
    std::function<void(std::vector<DisplayConfiguration>&)> change;
    std::string error;  // "": verified, the change is pending
};

TEST_F(EnginePreview, VerifiesWhatThePlatformReachedAndUndoesAFailure) {
    // Rotation is checked to within half a degree: 89.6 is 0.4 from 90 and passes, while 89.4 is
    // 0.6 away and fails. A vanishing display is accepted when the change turned it off.
    const std::vector<VerificationCase> cases{
        {.name = "a display turned off vanishes",
         .platform = [](auto& b) { b.dropOnApply("a"); },
         .change = [](auto& c) { of(c, "a").isEnabled = false; }},
        {.name = "a display that stays on vanishes",
         .platform = [](auto& b) { b.dropOnApply("b"); },
         .change = [](auto& c) { of(c, "b").origin.y = 10; },
         .error = "A display disappeared during the change: b. Recovery also failed: Recovered connected displays. "
                  "Reconnect missing displays and choose Revert to finish recovery.. The recovery record was "
                  "retained."},
        {.name = "the platform does not turn a display off",
         .platform = [](auto& b) { b.ignoreEnabled = {"a"}; },
         .change = [](auto& c) { of(c, "a").isEnabled = false; },
         .error = "macOS did not disconnect Display a."},
        {.name = "the platform does not turn a display on",
         .platform = [](auto& b) { b.ignoreEnabled = {"c"}; },
         .change = [](auto& c) { of(c, "c").isEnabled = true; },
         .error = "macOS did not reconnect Display c."},
        {.name = "a rotation within half a degree",
         .platform = [](auto& b) { b.reachedRotations["a"] = 89.6; },
         .change = [](auto& c) { of(c, "a").rotation = 90; }},
        {.name = "a rotation half a degree off or more",
         .platform = [](auto& b) { b.reachedRotations["a"] = 89.4; },
         .change = [](auto& c) { of(c, "a").rotation = 90; },
         .error = "macOS did not rotate Display a to 90°."},
        {.name = "origins, modes, mirroring and brightness are not verified",
         .platform =
             [](auto& b) {
                 // The platform reaches none of them.
                 b.afterApply = [before = b.displays](std::vector<Display>& reached) { reached = before; };
             },
         .change =
             [](auto& c) {
                 // None of these edits is reached, yet the preview is accepted, because these
                 // fields are not checked after the apply.
                 of(c, "a").origin = {.x = 5000, .y = 5000};
                 of(c, "a").mode = mode(1920, 1080);
                 of(c, "a").softwareBrightness = 0.5;
                 of(c, "b").mirrorSourceID = "a";
             }},
    };
    for (const VerificationCase& c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld world;
        // `platform` runs before the present state is read, so afterApply captures the displays as
        // they started.
        c.platform(*world.backend);
        auto configurations = presentState(world.backend->displays);
        c.change(configurations);
        const std::string thrown = thrownText([&] { world.engine.preview(configurations, now, 20, false); });
        EXPECT_EQ(thrown, c.error);
        if (c.error.empty()) {
            EXPECT_TRUE(world.engine.pending());
            EXPECT_FALSE(world.engine.awaitingReconnection());
        } else {
            // Apply the target, rediscover, apply the previous state, rediscover.
            const auto applied = world.backend->applied();
            ASSERT_EQ(applied.size(), 2u);
            // The first apply carried exactly the requested list.
            EXPECT_EQ(applied[0], configurations);
            // The restore ends with a discover, just as the change did.
            EXPECT_EQ(world.backend->log().back(), "discover");
        }
    }
}

TEST_F(EnginePreview, AFailedChangeIsRestoredAndReportedAsItsOwnError) {
    // The scripted failure hits the first apply; the log shows that the restoring apply goes
    // through.
    backend->failApply(DisplayError::unavailable("The mode could not be set."), 1, 1);
    backend->applyBeforeFailing = true;  // the change took effect before the failure
    // The failure arrives as `unavailable` but is reported as a backend error with the same text.
    EXPECT_EQ(thrownDisplayError([&] { engine.preview(modeChangeOfA(), now, 20, false); }),
              DisplayError::backend("The mode could not be set."));
    EXPECT_EQ(backend->log(), (Strings{"discover", "apply built-in a b c", "discover", "apply built-in a b c",
                                       "discover"}));
    // The second apply is the starting state, which puts "a" back on 2560x1440@60.
    EXPECT_EQ(backend->applied()[1], present());
    EXPECT_EQ(modeOf("a"), "2560x1440@60");
    EXPECT_FALSE(engine.pending());
    // A completed restore leaves nothing pending and removes the record.
    EXPECT_FALSE(recordOnDisk());
}

TEST_F(EnginePreview, AFailureOfAnyKindInsideTheChangeIsRestored) {
    backend->duringApply = [this] {
        // Clears itself first, so the restoring apply is not interrupted as well.
        backend->duringApply = nullptr;
        throw std::runtime_error("The display service closed the connection.");
    };
    // A plain std::runtime_error becomes a backend DisplayError carrying its what() text.
    EXPECT_EQ(thrownDisplayError([&] { engine.preview(modeChangeOfA(), now, 20, false); }),
              DisplayError::backend("The display service closed the connection."));
    // Two applies: the change and the restore.
    EXPECT_EQ(backend->applied().size(), 2u);
    EXPECT_FALSE(engine.pending());
    EXPECT_FALSE(recordOnDisk());
}

TEST_F(EnginePreview, AFailedRediscoveryAfterTheChangeIsRestored) {
    // The discovery after the change fails. The engine then restores a's mode and removes the
    // record, as it does after a failed apply.
    backend->failDiscover(DisplayError::backend("Listing failed."), 2, 1);
    EXPECT_EQ(thrownDisplayError([&] { engine.preview(modeChangeOfA(), now, 20, false); }),
              DisplayError::backend("Listing failed."));
    EXPECT_EQ(modeOf("a"), "2560x1440@60");
    EXPECT_FALSE(engine.pending());
    EXPECT_FALSE(recordOnDisk());
}

TEST_F(EnginePreview, AFailedRestoreKeepsTheRecordAndSaysSo) {
    // The same failure also hits the restoring apply, which is why the message repeats it inside
    // the recovery note.
    backend->failApply(DisplayError::backend("The window server refused the change."));
    EXPECT_EQ(thrownDisplayError([&] { engine.preview(modeChangeOfA(), now, 20, false); }),
              DisplayError::backend("The window server refused the change. Recovery also failed: The window server "
                                    "refused the change.. The recovery record was retained."));
    // The change stays pending and the engine waits for recovery; the record on disk still holds
    // the starting state.
    EXPECT_TRUE(engine.pending());
    EXPECT_TRUE(engine.awaitingReconnection());
    EXPECT_EQ(recordOnFile().configurations, present());

    // Once the platform cooperates, a revert finishes the job.
    backend->clearFaults();
    // With the faults gone, the revert applies the kept record and deletes it.
    engine.revert();
    EXPECT_FALSE(engine.pending());
    EXPECT_FALSE(recordOnDisk());
}

TEST_F(EnginePreview, PreviewModeLooksTheModeUpFirst) {
    const auto gone = DisplayError::unavailable("This display mode is no longer available. Refresh and choose again.");
    EXPECT_EQ(thrownDisplayError([&] { engine.previewMode("z", "2560x1440@60", now); }), gone);
    EXPECT_EQ(thrownDisplayError([&] { engine.previewMode("a", "no-such-mode", now); }), gone);

    startCountdown();
    // While pending, a mode that cannot be found is still reported as gone, so the lookup comes
    // before the pending check.
    EXPECT_EQ(thrownDisplayError([&] { engine.previewMode("a", "no-such-mode", now); }), gone);
    EXPECT_EQ(thrownDisplayError([&] { engine.previewMode("a", "1920x1080@60", now); }),
              DisplayError::pendingChange());
    // startCountdown cleared the log, so these entries are the two calls made while pending, each
    // of which discovered once.
    EXPECT_EQ(backend->log(), (Strings{"discover", "discover"}));
}

TEST_F(EnginePreview, PreviewModeChangesOneModeWithTheTwentySecondPeriod) {
    // previewMode takes no timeout, yet the deadline comes out as now plus 20 s.
    engine.previewMode("a", "1920x1080@60", now);
    EXPECT_EQ(engine.pending()->expiresAt, deadline);
    auto expected = present();
    expected[1].mode = mode(1920, 1080);
    // Exactly one apply, which differs from the present state only in a's mode.
    EXPECT_EQ(backend->applied(), std::vector<std::vector<DisplayConfiguration>>{expected});
}

TEST_F(EnginePreview, SingleDisplayChangesRefuseWhatDoesNotApply) {
    const auto noLonger = DisplayError::unavailable("This display is no longer available. Refresh and try again.");
    struct Case {
        std::string name;
        std::function<void(DisplayEngine&)> run;
        DisplayError error;
    };
    const Date at = now;
    const std::vector<Case> cases{
        {"disconnect unknown", [&](auto& e) { e.previewDisconnect("z", false, at, 20); }, noLonger},
        {"reconnect unknown", [&](auto& e) { e.previewReconnect("z", at, 20); }, noLonger},
        {"rotate unknown", [&](auto& e) { e.previewRotation("z", 90, at, 20); }, noLonger},
        {"disconnect an off display", [&](auto& e) { e.previewDisconnect("c", false, at, 20); },
         DisplayError::invalid("Display c is already disconnected.")},
        {"reconnect an on display", [&](auto& e) { e.previewReconnect("a", at, 20); },
         DisplayError::invalid("Display a is already connected.")},
        {"rotate an off display", [&](auto& e) { e.previewRotation("c", 90, at, 20); },
         DisplayError::unavailable("Reconnect Display c before rotating it.")},
        {"rotate by 45", [&](auto& e) { e.previewRotation("a", 45, at, 20); },
         DisplayError::invalid("Rotation must be 0°, 90°, 180°, or 270°.")},
        {"the built-in panel needs the override",
         [&](auto& e) {
             // Moves "a" to 0,0 and the built-in panel to its left first, so the refusal left is
             // the missing override, not the main-display rule.
             e.arrange({{"a", {.x = 0, .y = 0}}, {"built-in", {.x = -1512, .y = 0}}});
             e.previewDisconnect("built-in", false, at, 20);
         },
         DisplayError::invalid("Disconnecting the built-in display requires an explicit override.")},
        {"a bad timeout", [&](auto& e) { e.previewReconnect("c", at, 0); },
         DisplayError::invalid("Invalid confirmation timeout.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld world;
        EXPECT_EQ(thrownDisplayError([&] { c.run(world.engine); }), c.error);
        // Every refusal leaves nothing pending and no record on disk.
        EXPECT_FALSE(world.engine.pending());
        EXPECT_FALSE(world.recordOnDisk());
    }
}

TEST_F(EnginePreview, SingleDisplayChangesReportAPendingChangeBeforeDiscovering) {
    startCountdown();
    for (const auto& run : std::vector<std::function<void()>>{
             [&] { engine.previewDisconnect("a", false, now, 20); },
             [&] { engine.previewReconnect("c", now, 20); },
             [&] { engine.previewRotation("a", 90, now, 20); },
         }) {
        EXPECT_EQ(thrownDisplayError(run), DisplayError::pendingChange());
    }
    // None of the three calls reached the backend, not even discovery.
    EXPECT_TRUE(backend->calls.empty());
    // The angle is judged before anything else.
    EXPECT_EQ(thrownDisplayError([&] { engine.previewRotation("a", 45, now, 20); }),
              DisplayError::invalid("Rotation must be 0°, 90°, 180°, or 270°."));
}

TEST_F(EnginePreview, SingleDisplayChangesEditOnlyTheirDisplay) {
    struct Case {
        std::string name;
        std::function<void(DisplayEngine&, Date)> run;
        std::function<void(std::vector<DisplayConfiguration>&)> expected;
    };
    const std::vector<Case> cases{
        {"disconnect", [](auto& e, Date at) { e.previewDisconnect("a", false, at, 20); },
         [](auto& c) {
             // Disconnecting also clears the display's rotation.
             of(c, "a").isEnabled = false;
             of(c, "a").rotation.reset();
         }},
        {"reconnect keeps what the backend reports", [](auto& e, Date at) { e.previewReconnect("c", at, 20); },
         [](auto& c) { of(c, "c").isEnabled = true; }},
        {"rotate", [](auto& e, Date at) { e.previewRotation("b", 270, at, 20); },
         [](auto& c) { of(c, "b").rotation = 270; }},
        {"disconnect the built-in panel with the override",
         [](auto& e, Date at) {
             // As in the refusal case, the built-in panel is moved off 0,0 first; here the
             // override is given.
             e.arrange({{"a", {.x = 0, .y = 0}}, {"built-in", {.x = -1512, .y = 0}}});
             e.previewDisconnect("built-in", true, at, 20);
         },
         [](auto& c) {
             of(c, "built-in").isEnabled = false;
             of(c, "built-in").rotation.reset();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld world;
        // "c" gets a mirror source and a level, so the comparison shows they carry through
        // untouched.
        world.backend->displays[3].mirrorSourceID = "b";
        world.backend->displays[3].softwareBrightness = 0.6;
        c.run(world.engine, world.now);
        // The record holds the state before the change. Each case edits only its own display in
        // it, and the result must equal the last applied list.
        auto expected = world.engine.pending()->configurations;
        c.expected(expected);
        EXPECT_EQ(world.backend->applied().back(), expected);
        // Every single-display preview uses the 20-second period passed here.
        EXPECT_EQ(world.engine.pending()->expiresAt, world.deadline);
    }
}

// A display turned off while colour tables dimmed it to 5% comes back at the
// overlay's floor: its old level cannot block the way back.
TEST_F(EnginePreview, ReconnectRaisesACarriedLevelToTheMethodsFloor) {
    // Index 3 is "c": off, and carrying a level below the overlay floor.
    backend->displays[3].softwareBrightness = 0.05;
    engine.previewReconnect("c", now, 20);
    // The applied list lifts "c" to 0.15, the overlay's floor.
    EXPECT_EQ(backend->applied()[0][3].softwareBrightness, 0.15);
    EXPECT_TRUE(find(backend->displays, "c").isEnabled);
    // The record keeps the level the display had.
    EXPECT_EQ(engine.pending()->configurations[3].softwareBrightness, 0.05);
}

}  // namespace
}  // namespace lumenta::test
