/*
 * Tests the confirmation countdown that follows a display change. The one-second tick publishes
 * pendingSeconds and reverts the change when time runs out, and the tests check that nothing stays
 * queued once the change ends, however it ends. They also cover a restore that fails because the
 * display left or the backend refused, which freezes the count at 0 until the display returns or
 * Keep Current is chosen. Finally they check what confirm, revert and keepCurrent leave behind:
 * displays, messages, the recovery file at harness.recoveryPath() and the More Space defaults key.
 * Time passes only through harness.advance and queue.stall, so deadlines are reached exactly.
 */
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Persistence/RecoveryStore.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/support/Builders.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>
#include <vector>

namespace lumenta {
namespace {

using test::StoreHarness;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using test::otherMode;

TEST(AppStoreCountdown, APreviewLeftAloneCountsDownRevertsOnceAndLogsOnce) {
    StoreHarness harness;
    AppStore& store = harness.start();
    const Display ext = test::find(store.displays(), "ext");
    const DisplayMode before = *ext.currentMode;
    store.changeMode(otherMode(ext), ext);
    ASSERT_EQ(store.pendingSeconds(), 20);

    std::vector<std::optional<int64_t>> seen;
    // Connected after the change started, so the initial 20 is not captured; the first tick
    // publishes 19.
    QObject::connect(&store, &AppStore::pendingSecondsChanged, &store, [&] { seen.push_back(store.pendingSeconds()); });
    // Twenty-five seconds, five past the deadline, show that later ticks publish nothing.
    for (int second = 1; second <= 25; ++second) harness.advance(1);

    std::vector<std::optional<int64_t>> expected;
    // 19 down to 0 is twenty values, then the single nullopt from the revert.
    for (int64_t left = 19; left >= 0; --left) expected.push_back(left);
    // The revert publishes none once; later ticks keep it none and publish nothing.
    expected.push_back(std::nullopt);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(test::find(store.displays(), "ext").currentMode, before);
    const auto messages = harness.messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Unconfirmed display change reverted."), 1);
    // The revert also removes the recovery file.
    EXPECT_FALSE(std::filesystem::exists(harness.recoveryPath()));
}

// Nothing is queued at rest, so the app is never woken while no change waits;
// the one-second tick runs from a change's start to its end, however it ends.
TEST(AppStoreCountdown, TheTickRunsOnlyWhileAChangeIsPending) {
    StoreHarness harness;
    AppStore& store = harness.start();
    harness.advance(10);
    // Ten seconds at rest leave the queue empty, so no tick exists before a change.
    EXPECT_EQ(harness.queue.pending(), 0u) << "at rest";

    const auto endings = std::vector<std::pair<const char*, std::function<void()>>>{
        {"kept", [&] { store.confirm(); }},
        {"reverted", [&] { store.revert(); }},
        {"run out", [&] { harness.advance(20); }},
    };
    for (const auto& [ending, end] : endings) {
        SCOPED_TRACE(ending);
        const Display ext = test::find(store.displays(), "ext");
        store.changeMode(otherMode(ext), ext);
        ASSERT_TRUE(store.hasPendingChange());
        harness.advance(2);
        EXPECT_EQ(store.pendingSeconds(), 18) << "the tick counts down";
        // For "run out", 20 seconds from 18 left passes the deadline.
        end();
        // Ten more seconds give a leftover tick the chance to fire, which would leave something
        // pending.
        harness.advance(10);
        EXPECT_FALSE(store.hasPendingChange());
        EXPECT_EQ(harness.queue.pending(), 0u) << "the tick stopped with the change";
    }
}

TEST(AppStoreCountdown, AFailedRestoreIsShownOnceAndAReturningDisplayFinishesIt) {
    StoreHarness harness;
    AppStore& store = harness.start();
    const Display ext = test::find(store.displays(), "ext");
    store.changeMode(otherMode(ext), ext);
    // The display goes away while the change waits.
    const Display unplugged = test::find(harness.backend->displays, "ext");
    // Removed from the backend only; the store learns of it when the restore at the deadline
    // fails.
    std::erase_if(harness.backend->displays, [](const Display& d) { return d.id == "ext"; });

    harness.advance(20);
    ASSERT_TRUE(store.errorMessage());
    const std::string failure = *store.errorMessage();
    // The count stays at 0, not nullopt, because the change still waits for its display.
    EXPECT_EQ(store.pendingSeconds(), 0);
    const size_t lines = store.events().size();
    EXPECT_EQ(test::messageOf(store.events().front()), failure);

    // With the error cleared, a repeated report would set it again; ten more seconds must not.
    store.setErrorMessage(std::nullopt);
    harness.advance(10);
    EXPECT_EQ(store.errorMessage(), std::nullopt) << "the same failure is not reported again";
    EXPECT_EQ(store.events().size(), lines);
    EXPECT_EQ(store.pendingSeconds(), 0);

    harness.backend->displays.push_back(unplugged);
    harness.events->notifyScreenParametersChanged();
    // The notice is posted to the queue, so the restore finishes only once the queue runs.
    harness.queue.runUntilIdle();
    EXPECT_FALSE(store.hasPendingChange());
    EXPECT_EQ(store.notice(), "Previous display settings restored.");
    EXPECT_EQ(harness.messages().front(), "Recovery finished after reconnection.");
    // Nothing is pending any more, so the count goes back to nullopt.
    EXPECT_EQ(store.pendingSeconds(), std::nullopt);
}

// A restore that fails before the deadline leaves nothing to count down: the
// change waits for its display from then on, so the views at once offer Try
// Again and Keep Current instead of a revert that will never come.
TEST(AppStoreCountdown, ARestoreThatFailsBeforeTheDeadlineStopsTheCountdown) {
    struct Case {
        const char* name;
        // Leaves the store awaiting the display "ext", with time left on the record.
        std::function<void(StoreHarness&)> reach;
    };
    const auto unplugExt = [](StoreHarness& harness) {
        std::erase_if(harness.backend->displays, [](const Display& d) { return d.id == "ext"; });
    };
    const std::vector<Case> cases{
        {"Revert after the display went away",
         [&](StoreHarness& harness) {
             AppStore& store = harness.start();
             const Display ext = test::find(store.displays(), "ext");
             store.changeMode(otherMode(ext), ext);
             // Five seconds in, the display leaves, so the revert fails with 15 seconds still on
             // the record.
             harness.advance(5);
             unplugExt(harness);
             store.revert();
         }},
        {"launch after a crash, the display gone",
         [&](StoreHarness& harness) {
             // The earlier run died five seconds into a change.
             const auto deadline = harness.queue.now() + std::chrono::seconds(15);
             RecoveryStore{.url = harness.recoveryPath()}.save(
                 RecoveryRecord::make(std::chrono::time_point_cast<std::chrono::microseconds>(deadline),
                                      test::presentState(harness.backend->displays)));
             unplugExt(harness);
             harness.start();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHarness harness;
        c.reach(harness);
        AppStore& store = *harness.store;
        ASSERT_TRUE(store.engine().awaitingReconnection());
        // The count reads 0 even though 15 seconds are left on the record.
        EXPECT_EQ(store.pendingSeconds(), 0);
        harness.advance(3);
        EXPECT_EQ(store.pendingSeconds(), 0) << "no tick counts down again";
        EXPECT_TRUE(store.hasPendingChange());

        // keepCurrent ends the wait and deletes the recovery file.
        store.keepCurrent();
        EXPECT_FALSE(store.hasPendingChange());
        EXPECT_FALSE(std::filesystem::exists(harness.recoveryPath()));
    }
}

// The memory of the last restore failure ends with the countdown: the same
// failure in a later change is shown and logged again.
TEST(AppStoreCountdown, TheSameRestoreFailureInALaterChangeIsShownAndLoggedAgain) {
    const std::string failure = "The display could not be configured.";
    StoreHarness harness;
    AppStore& store = harness.start();
    for (int change = 1; change <= 2; ++change) {
        SCOPED_TRACE(change);
        const Display ext = test::find(store.displays(), "ext");
        // The change applies; the restore when it runs out fails.
        harness.backend->failApply(DisplayError::backend(failure), 2, 1);
        store.changeMode(otherMode(ext), ext);
        // Twenty-one seconds pass the 20-second deadline, so the restore runs and fails.
        harness.advance(21);
        EXPECT_EQ(store.errorMessage(), failure);
        EXPECT_EQ(harness.messages().front(), failure);
        // Ending the countdown here clears the remembered failure, so the second pass reports it
        // again.
        store.keepCurrent();
        EXPECT_FALSE(store.hasPendingChange());
    }
    const auto messages = harness.messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), failure), 2);
}

TEST(AppStoreCountdown, ConfirmAfterTheDeadlineReportsTheEngineAndStillKeepsMoreSpace) {
    StoreHarness harness;
    AppStore& store = harness.start();
    const Display ext = test::find(store.displays(), "ext");
    const DisplayMode before = *ext.currentMode;
    store.changeMode(otherMode(ext), ext);
    // The deadline passes while the main thread is held up, before the tick
    // that would revert the change has run.
    harness.advance(19.5);
    // 19.5 plus 0.7 puts the clock at 20.2, past the deadline, without the tick due at 20 having
    // run.
    harness.queue.stall(0.7);
    ASSERT_TRUE(store.hasPendingChange());
    // The More Space key is written on confirm, not on change.
    ASSERT_FALSE(harness.defaults->contains(store.defaultsKey("moreSpace")));

    // The engine refuses the late confirm and reverts the change, yet the More Space key is still
    // written.
    store.confirm();
    ASSERT_TRUE(store.errorMessage());
    EXPECT_THAT(*store.errorMessage(), ::testing::StartsWith("The confirmation period expired."));
    EXPECT_EQ(harness.messages().front(), *store.errorMessage());
    EXPECT_FALSE(store.hasPendingChange());
    EXPECT_EQ(store.pendingSeconds(), std::nullopt);
    EXPECT_EQ(test::find(store.displays(), "ext").currentMode, before);
    EXPECT_TRUE(harness.defaults->contains(store.defaultsKey("moreSpace")));
}

TEST(AppStoreCountdown, ConfirmKeepsAndRevertRestores) {
    StoreHarness harness;
    AppStore& store = harness.start();
    const Display ext = test::find(store.displays(), "ext");
    const DisplayMode chosen = otherMode(ext);
    store.changeMode(chosen, ext);
    store.confirm();
    EXPECT_EQ(harness.messages().front(), "Display configuration kept for this app session.");
    EXPECT_EQ(test::find(store.displays(), "ext").currentMode, chosen);
    EXPECT_EQ(store.pendingSeconds(), std::nullopt);

    // ext is the copy from before the first change, so this asks for the old mode; the revert then
    // brings back chosen.
    store.changeMode(*ext.currentMode, test::find(store.displays(), "ext"));
    store.revert();
    EXPECT_EQ(harness.messages().front(), "Previous display configuration restored.");
    EXPECT_EQ(test::find(store.displays(), "ext").currentMode, chosen);
    EXPECT_FALSE(std::filesystem::exists(harness.recoveryPath()));
}

TEST(AppStoreCountdown, KeepCurrentClearsTheErrorAndForgetsTheRecovery) {
    StoreHarness harness;
    AppStore& store = harness.start();
    const Display ext = test::find(store.displays(), "ext");
    const DisplayMode chosen = otherMode(ext);
    store.changeMode(chosen, ext);
    std::erase_if(harness.backend->displays, [](const Display& d) { return d.id == "ext"; });
    // ext is gone at the deadline, so the restore fails and an error is set.
    harness.advance(21);
    ASSERT_TRUE(store.errorMessage());
    store.keepCurrent();
    EXPECT_EQ(store.errorMessage(), std::nullopt);
    EXPECT_FALSE(store.hasPendingChange());
    EXPECT_EQ(harness.messages().front(), "Kept the current display configuration.");
    EXPECT_FALSE(std::filesystem::exists(harness.recoveryPath()));
}

}  // namespace
}  // namespace lumenta
