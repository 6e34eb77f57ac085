// Restoring a pending change: at launch, on revert, on expiry, once displays
// return, and at quit; and the launch after a process died mid-change.

#include "tests/core/engine/EngineFixture.h"

#include "DisplayCore/Demo/DemoBackend.h"
#include "DisplayCore/Json/JsonCoding.h"
#include "DisplayCore/Json/JsonWriter.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace lumenta::test {
namespace {

using Strings = std::vector<std::string>;

// Fixture for tests that start with a recovery record already on disk, as if an earlier run had
// left a change unconfirmed.
class EngineRecovery : public EngineFixture {
protected:
    // The platform shows a change ("a" at 1920 × 1080) whose previous state is on disk.
    RecoveryRecord leaveRecord(Date expiresAt) {
        // The record captures the displays before anything changes, so restoring it must bring
        // back startingDisplays(). Only after it is written does display 1 get the new mode, which
        // is the state the platform would show after the change. The record is returned so tests
        // can compare it with pending() and with what gets applied.
        const RecoveryRecord record{.expiresAt = expiresAt, .configurations = presentState(backend->displays)};
        JSONFile::write(record, store.url);
        backend->displays[1].currentMode = mode(1920, 1080);
        return record;
    }
};

// At launch the deadline does not matter: a record a day past its deadline and one a day ahead are
// both restored. Each pass builds its own EngineWorld, so neither pass sees the other's file or
// backend log.
TEST_F(EngineRecovery, LaunchRestoresARecordWhateverItsDeadline) {
    for (const Date expiresAt : {now - std::chrono::hours(24), now + std::chrono::hours(24)}) {
        EngineWorld world;
        const RecoveryRecord record{.expiresAt = expiresAt, .configurations = presentState(world.backend->displays)};
        JSONFile::write(record, world.store.url);
        world.backend->displays[1].currentMode = mode(1920, 1080);

        world.engine.recoverInterruptedChange();
        // One discover to see the present displays, one apply carrying all four recorded
        // configurations, then a discover to read back the result.
        EXPECT_EQ(world.backend->log(), (Strings{"discover", "apply built-in a b c", "discover"}));
        EXPECT_EQ(world.backend->displays, startingDisplays());
        EXPECT_EQ(world.engine.displays(), startingDisplays());
        EXPECT_FALSE(world.engine.pending());
        EXPECT_FALSE(world.recordOnDisk());
    }
}

// A record that fails to decode throws JsonDecodingError before the backend is called. The engine
// is left neither pending nor waiting, and the file is not touched.
TEST_F(EngineRecovery, AnUnreadableRecordIsLeftAloneAndSkippedAtQuit) {
    writeUnreadableRecord();
    // These bytes are kept so the end of the test can show that quitting did not rewrite or delete
    // the file.
    const std::string bytes = readFileBytes(store.url);
    EXPECT_THROW(engine.recoverInterruptedChange(), JsonDecodingError);
    EXPECT_FALSE(engine.pending());
    EXPECT_FALSE(engine.awaitingReconnection());
    EXPECT_TRUE(backend->calls.empty());

    // At quit the unreadable record is skipped rather than rethrown, and the reconnect still runs.
    engine.restoreForQuit();
    // Only the reconnect ran ("c" comes back on).
    EXPECT_EQ(backend->log(), (Strings{"reconnectAll", "discover", "apply c", "discover"}));
    EXPECT_EQ(readFileBytes(store.url), bytes);
}

// Fault mended: a failed restore of a record that could not even be read leaves
// nothing to wait for, so the engine must not claim to be waiting (the app would
// later announce that the previous settings were restored).
TEST_F(EngineRecovery, ARevertThatCannotReadTheRecordDoesNotWait) {
    writeUnreadableRecord();
    EXPECT_THROW(engine.revert(), JsonDecodingError);
    EXPECT_FALSE(engine.pending());
    EXPECT_FALSE(engine.awaitingReconnection());
    // The unreadable record stays on disk, so a later abandonRecovery can remove it or a preview
    // can replace it.
    EXPECT_TRUE(recordOnDisk());
}

TEST_F(EngineRecovery, AMissingDisplayIsRestoredOnceItReturns) {
    // The deadline is one hour ahead, so the jump of 48 hours below is far past it.
    const RecoveryRecord record = leaveRecord(now + std::chrono::hours(1));
    const Display b = unplug("b");

    // With "b" unplugged, the restore applies only the configurations whose displays are present.
    // It throws unavailable(kPartialRecovery) and keeps the record both in memory and on disk.
    EXPECT_EQ(thrownDisplayError([&] { engine.recoverInterruptedChange(); }),
              DisplayError::unavailable(kPartialRecovery));
    // The record's order is built-in, a, b, c, so index 2 ("b") is the one left out.
    EXPECT_EQ(backend->applied(), (std::vector<std::vector<DisplayConfiguration>>{
                                      {record.configurations[0], record.configurations[1], record.configurations[3]}}));
    EXPECT_EQ(engine.pending(), record);
    EXPECT_TRUE(engine.awaitingReconnection());
    EXPECT_TRUE(recordOnDisk());

    // The countdown is stopped; retrying without the display only looks.
    backend->clearLog();
    // Once the engine is waiting, expiry is ignored even 48 hours late. A retry while "b" is still
    // missing only discovers and applies nothing.
    engine.expireIfNeeded(now + std::chrono::hours(48));
    engine.retryRecoveryIfReady();
    EXPECT_EQ(backend->log(), (Strings{"discover"}));
    EXPECT_TRUE(engine.awaitingReconnection());

    backend->displays.push_back(b);
    backend->clearLog();
    engine.retryRecoveryIfReady();
    // The retry discovers and sees "b" again, then runs a full restore: discover, apply all four,
    // discover. That restore settles the change and deletes the record.
    EXPECT_EQ(backend->log(), (Strings{"discover", "discover", "apply built-in a b c", "discover"}));
    EXPECT_FALSE(engine.pending());
    EXPECT_FALSE(engine.awaitingReconnection());
    EXPECT_FALSE(recordOnDisk());
}

// When no recorded display is present, nothing is applied, only the two discovers are logged, and
// the engine still waits for the displays to come back.
TEST_F(EngineRecovery, ARecordWhoseDisplaysAreAllGoneAppliesNothing) {
    const RecoveryRecord record{.expiresAt = now,
                                .configurations = {configuration("gone-1"), configuration("gone-2")}};
    JSONFile::write(record, store.url);
    EXPECT_EQ(thrownDisplayError([&] { engine.recoverInterruptedChange(); }),
              DisplayError::unavailable(kPartialRecovery));
    EXPECT_EQ(backend->log(), (Strings{"discover", "discover"}));
    EXPECT_TRUE(engine.awaitingReconnection());
}

// A mirror source that is not among the present displays is cleared to nullopt. A mirror source
// that is present ("a") is kept as recorded.
TEST_F(EngineRecovery, AMirrorSourceThatIsGoneIsDropped) {
    auto configurations = presentState(backend->displays);
    configurations[1].mirrorSourceID = "gone";
    configurations[2].mirrorSourceID = "a";
    JSONFile::write(RecoveryRecord{.expiresAt = now, .configurations = configurations}, store.url);
    engine.recoverInterruptedChange();
    const auto applied = backend->applied().at(0);
    EXPECT_EQ(applied[1].mirrorSourceID, std::nullopt);
    EXPECT_EQ(applied[2].mirrorSourceID, "a");
}

// The deadline itself already counts as expired. Confirming one microsecond before it keeps the
// change with no backend calls. Confirming exactly at it throws invalid(kExpired) and restores
// 2560x1440. Both cases delete the record.
TEST_F(EngineRecovery, ConfirmKeepsBeforeTheDeadlineAndRestoresAtIt) {
    startCountdown();
    engine.confirm(deadline - std::chrono::microseconds(1));
    EXPECT_EQ(modeOf("a"), "1920x1080@60");
    EXPECT_TRUE(backend->calls.empty());
    EXPECT_FALSE(recordOnDisk());

    // A separate world is used because the first countdown has already been settled.
    EngineWorld late;
    late.startCountdown();
    EXPECT_EQ(thrownDisplayError([&] { late.engine.confirm(late.deadline); }), DisplayError::invalid(kExpired));
    EXPECT_EQ(late.modeOf("a"), "2560x1440@60");
    EXPECT_FALSE(late.recordOnDisk());
}

// Confirming while the engine waits for displays keeps the displays as they are, makes no backend
// calls, and clears the pending change, the waiting flag and the record.
TEST_F(EngineRecovery, ConfirmWhileWaitingKeepsTheDisplaysAsTheyAre) {
    startWaiting();
    const auto before = backend->displays;
    engine.confirm(now);
    EXPECT_EQ(backend->displays, before);
    EXPECT_TRUE(backend->calls.empty());
    EXPECT_FALSE(engine.pending());
    EXPECT_FALSE(engine.awaitingReconnection());
    EXPECT_FALSE(recordOnDisk());
}

TEST_F(EngineRecovery, ARecordThatCannotBeDeletedStaysPending) {
    startCountdown();
    // Replacing the record file with a directory makes every attempt to delete the record fail
    // with FileError.
    std::filesystem::remove(store.url);
    std::filesystem::create_directory(store.url);  // cannot be removed as a file

    // Abandoning and confirming both need the record deleted; when that fails, the change stays
    // pending.
    EXPECT_THROW(engine.abandonRecovery(), FileError);
    EXPECT_TRUE(engine.pending());
    EXPECT_FALSE(engine.awaitingReconnection());

    EXPECT_THROW(engine.confirm(now), FileError);
    EXPECT_TRUE(engine.pending());

    // A revert puts the displays back but cannot finish: it waits.
    EXPECT_THROW(engine.revert(), FileError);
    EXPECT_EQ(modeOf("a"), "2560x1440@60");
    EXPECT_TRUE(engine.pending());
    EXPECT_TRUE(engine.awaitingReconnection());
}

// With nothing pending, none of these calls reaches the backend.
TEST_F(EngineRecovery, RevertWithNothingPendingTouchesNothing) {
    engine.revert();
    engine.expireIfNeeded(now);
    engine.retryRecoveryIfReady();
    engine.confirm(now);
    EXPECT_TRUE(backend->calls.empty());
}

// The error from reconnectAll is the backend's, never the rediscovery's. An empty error means the
// call completed. The engine's displays are refreshed only when the rediscovery succeeds;
// otherwise they stay as they were before the call.
TEST_F(EngineRecovery, ReconnectAllReportsTheBackendsOutcomeOverTheRediscovery) {
    struct Case {
        std::string name;
        bool reconnectFails;
        bool rediscoveryFails;
        std::string error;
        bool displaysUpdated;
    };
    const std::vector<Case> cases{
        {"both succeed", false, false, "", true},
        {"the rediscovery fails", false, true, "", false},
        {"the reconnect fails", true, false, "Reconnect refused.", true},
        {"both fail", true, true, "Reconnect refused.", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld world;
        world.engine.refresh();
        if (c.reconnectFails) world.backend->failReconnectAll(DisplayError::backend("Reconnect refused."));
        // The backend's own reconnect discovers once when it runs; the engine's rediscovery follows.
        if (c.rediscoveryFails) world.backend->failDiscover(DisplayError::backend("Listing failed."), c.reconnectFails ? 1 : 2);
        const auto before = world.engine.displays();
        EXPECT_EQ(thrownText([&] { world.engine.reconnectAll(); }), c.error);
        EXPECT_EQ(world.engine.displays(), c.displaysUpdated ? world.backend->displays : before);
    }
}

// Quitting always runs the reconnect. It reports the restore's error ahead of the reconnect's
// error and swallows a failure of the closing rediscovery. A failed restore leaves the change
// pending and waiting.
TEST_F(EngineRecovery, AtQuitTheRestoreErrorWinsOverTheReconnectError) {
    struct Case {
        std::string name;
        bool restoreFails;
        bool reconnectFails;
        bool rediscoveryFails;
        std::string error;
    };
    const std::vector<Case> cases{
        {"both succeed", false, false, false, ""},
        {"the closing rediscovery fails", false, false, true, ""},
        {"the restore fails", true, false, false, "Restore refused."},
        {"the reconnect fails", false, true, false, "Reconnect refused."},
        {"both fail", true, true, false, "Restore refused."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineWorld world;
        world.startCountdown();
        if (c.restoreFails) world.backend->failApply(DisplayError::backend("Restore refused."), 1, 1);
        if (c.reconnectFails) world.backend->failReconnectAll(DisplayError::backend("Reconnect refused."));
        // Restore: discover, apply, discover; reconnect: discover, apply; then the closing discover.
        if (c.rediscoveryFails) world.backend->failDiscover(DisplayError::backend("Listing failed."), 4, 1);
        EXPECT_EQ(thrownText([&] { world.engine.restoreForQuit(); }), c.error);
        // The reconnect always ran.
        const auto log = world.backend->log();
        EXPECT_NE(std::find(log.begin(), log.end(), "reconnectAll"), log.end());
        EXPECT_EQ(world.engine.pending().has_value(), c.restoreFails);
        EXPECT_EQ(world.engine.awaitingReconnection(), c.restoreFails);
        // Display "c" is enabled again exactly when the reconnect succeeded.
        EXPECT_EQ(find(world.backend->displays, "c").isEnabled, !c.reconnectFails);
    }
}

// Quitting also restores a record found on disk, not only a countdown started in this process.
TEST_F(EngineRecovery, AtQuitARecordOnDiskIsRestoredToo) {
    leaveRecord(now + std::chrono::hours(1));
    engine.restoreForQuit();
    EXPECT_EQ(modeOf("a"), "2560x1440@60");
    EXPECT_FALSE(recordOnDisk());
}

// A process previews a change and is killed before keeping it; the next launch,
// over the same data folder and a fresh backend showing what the platform kept,
// puts the previous configuration back.
TEST(EngineCrashRecovery, ALaunchAfterAKillRestoresThePreviousConfiguration) {
    // The child process previews a rotation, sends the displays it reached as JSON over a pipe,
    // then waits without confirming. The parent kills it with SIGKILL, so no cleanup runs in the
    // child. A fresh engine over the same store must then restore the original displays.
    TempFolder folder;
    const RecoveryStore store{folder / "Lumenta-Demo/recovery.json"};
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // Child branch: it only writes to the pipe, so it closes the read end.
    if (child == 0) {
        close(channel[0]);
        std::string message;
        try {
            auto backend = std::make_shared<DemoBackend>();
            DisplayEngine engine(backend, store);
            engine.previewRotation("demo-studio", 90, moment("2024-05-01T09:30:00Z"), 20);
            message = writeJson(encodeJsonArray(backend->displays));
        } catch (const std::exception& error) {
            message = std::string("error: ") + error.what();
        }
        // A trailing NUL marks the end of the message for the parent's read loop.
        message.push_back('\0');
        // Partial writes are resumed from the offset reached. _exit leaves without running the
        // exit handlers inherited from the test process.
        for (size_t sent = 0; sent < message.size();) {
            const ssize_t n = write(channel[1], message.data() + sent, message.size() - sent);
            if (n <= 0) _exit(3);
            sent += static_cast<size_t>(n);
        }
        // The child stays alive with the change unconfirmed until it is killed.
        for (;;) pause();  // never keeps the change
    }

    close(channel[1]);
    std::string message;
    char buffer[4096];
    // The parent reads until the NUL arrives. End of file or a read error stops the loop early,
    // which the empty-message check below catches.
    while (message.empty() || message.back() != '\0') {
        const ssize_t n = read(channel[0], buffer, sizeof buffer);
        if (n <= 0) break;
        message.append(buffer, static_cast<size_t>(n));
    }
    close(channel[0]);
    // The kill comes only after the message arrives, so the preview and its record are already
    // complete.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    ASSERT_FALSE(message.empty());
    message.pop_back();
    ASSERT_FALSE(message.starts_with("error: ")) << message;
    const Json document = parseJson(message);
    const std::vector<Display> reached = JsonReader(document).decodeArray<Display>();
    // Rotation 90 on display 1 and a record on disk show that the child really left a change
    // behind.
    ASSERT_EQ(reached[1].rotation, 90);
    ASSERT_TRUE(std::filesystem::exists(store.url));

    // The new backend starts from what the killed child left on the platform, not from the demo's
    // initial displays.
    auto backend = std::make_shared<DemoBackend>();
    backend->displays = reached;
    DisplayEngine engine(backend, store);
    engine.recoverInterruptedChange();
    EXPECT_EQ(backend->displays, DemoBackend::initialDisplays());
    EXPECT_FALSE(engine.pending());
    EXPECT_FALSE(std::filesystem::exists(store.url));
}

}  // namespace
}  // namespace lumenta::test
