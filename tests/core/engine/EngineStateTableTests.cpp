// Every engine operation against every state of the pending change.

#include "tests/core/engine/EngineFixture.h"


namespace lumenta::test {
namespace {

// The four states a test can set up, plus inconsistent for any combination the state table has no
// row for. enter() refuses inconsistent.
enum class State { idle, countingDown, waitingForDisplays, unreadableRecord, inconsistent };

const char* name(State state) {
    switch (state) {
        case State::idle: return "idle";
        case State::countingDown: return "counting down";
        case State::waitingForDisplays: return "waiting for displays";
        case State::unreadableRecord: return "unreadable record";
        case State::inconsistent: return "INCONSISTENT";
    }
    // Reached only by a value outside the listed enumerators.
    return "?";
}

// The state as the engine and the disk show it; anything that fits no row of the
// state table (say, waiting with nothing pending) is inconsistent.
State observe(const EngineWorld& world) {
    // Pending with a file gives counting or waiting, depending on the waiting flag. Pending or
    // waiting without a file is inconsistent, for example waiting with nothing pending. No file
    // gives idle. A file that is not pending must fail to decode to count as unreadable; a
    // readable one is inconsistent.
    const bool pending = world.engine.pending().has_value();
    const bool waiting = world.engine.awaitingReconnection();
    const bool file = world.recordOnDisk();
    if (pending && file) return waiting ? State::waitingForDisplays : State::countingDown;
    if (pending || waiting) return State::inconsistent;
    if (!file) return State::idle;
    try {
        (void)world.recordOnFile();
    } catch (const JsonDecodingError&) {
        return State::unreadableRecord;
    }
    return State::inconsistent;  // a readable record that is not pending
}

// Sets up a world through the fixture's helpers and checks that observe() agrees. The ASSERT
// returns only from enter, so the caller has to check for a fatal failure itself.
void enter(EngineWorld& world, State state) {
    switch (state) {
        case State::idle: break;
        case State::countingDown: world.startCountdown(); break;
        case State::waitingForDisplays: world.startWaiting(); break;
        case State::unreadableRecord: world.writeUnreadableRecord(); break;
        case State::inconsistent: FAIL();
    }
    ASSERT_EQ(observe(world), state);
}

// Stands for the decoding error of the unreadable record.
constexpr const char* kUnreadable = "<the file could not be read>";

// One expected transition. operation is a key of engineOperations(), and an empty error means the
// operation must complete without throwing.
struct Row {
    State from;
    std::string operation;
    State to;
    std::string error = "";
};

// Short aliases so the rows fit on one line each.
constexpr State idle = State::idle;
constexpr State counting = State::countingDown;
constexpr State waiting = State::waitingForDisplays;
constexpr State unreadable = State::unreadableRecord;

// Copies of the fixture's error texts, used as the expected errors in the rows.
const std::string kPartial = EngineWorld::kPartialRecovery;
const std::string kExpired = EngineWorld::kExpired;
const std::string kPending = EngineWorld::kPending;

// Every row runs in a fresh world. A missing state × operation pair is reported by the first loop
// of the test below, not silently skipped.
const std::vector<Row> kRows{
    // From idle: nothing to settle; every change may run.
    {idle, "refresh", idle},
    {idle, "recoverInterruptedChange", idle},
    {idle, "revert", idle},
    {idle, "confirm before deadline", idle},
    {idle, "confirm at deadline", idle},
    {idle, "expireIfNeeded before deadline", idle},
    {idle, "expireIfNeeded at deadline", idle},
    {idle, "retryRecoveryIfReady", idle},
    {idle, "abandonRecovery", idle},
    {idle, "reconnectAll", idle},
    {idle, "restoreForQuit", idle},
    {idle, "preview", counting},
    {idle, "previewMode", counting},
    {idle, "previewDisconnect", counting},
    {idle, "previewReconnect", counting},
    {idle, "previewRotation", counting},
    {idle, "arrange", idle},
    {idle, "setHDR", idle},
    {idle, "setBrightness", idle},

    // Counting down: settled by keeping, reverting, expiring, abandoning, quitting or a launch.
    {counting, "refresh", counting},
    {counting, "recoverInterruptedChange", idle},
    {counting, "revert", idle},
    {counting, "confirm before deadline", idle},
    {counting, "confirm at deadline", idle, kExpired},
    {counting, "expireIfNeeded before deadline", counting},
    {counting, "expireIfNeeded at deadline", idle},
    {counting, "retryRecoveryIfReady", counting},
    {counting, "abandonRecovery", idle},
    {counting, "reconnectAll", counting},
    {counting, "restoreForQuit", idle},
    {counting, "preview", counting, kPending},
    {counting, "previewMode", counting, kPending},
    {counting, "previewDisconnect", counting, kPending},
    {counting, "previewReconnect", counting, kPending},
    {counting, "previewRotation", counting, kPending},
    {counting, "arrange", counting, kPending},
    {counting, "setHDR", counting, kPending},
    {counting, "setBrightness", counting, kPending},

    // Waiting for displays ("b" is unplugged): every restore fails again; the countdown stops.
    {waiting, "refresh", waiting},
    {waiting, "recoverInterruptedChange", waiting, kPartial},
    {waiting, "revert", waiting, kPartial},
    {waiting, "confirm before deadline", idle},
    {waiting, "confirm at deadline", waiting, kPartial},
    {waiting, "expireIfNeeded before deadline", waiting},
    {waiting, "expireIfNeeded at deadline", waiting},
    {waiting, "retryRecoveryIfReady", waiting},
    {waiting, "abandonRecovery", idle},
    {waiting, "reconnectAll", waiting},
    {waiting, "restoreForQuit", waiting, kPartial},
    {waiting, "preview", waiting, kPending},
    {waiting, "previewMode", waiting, kPending},
    {waiting, "previewDisconnect", waiting, kPending},
    {waiting, "previewReconnect", waiting, kPending},
    {waiting, "previewRotation", waiting, kPending},
    {waiting, "arrange", waiting, kPending},
    {waiting, "setHDR", waiting, kPending},
    {waiting, "setBrightness", waiting, kPending},

    // An unreadable record: reading it fails and leaves it; nothing ever waits on it;
    // a preview replaces it and abandoning removes it.
    {unreadable, "refresh", unreadable},
    {unreadable, "recoverInterruptedChange", unreadable, kUnreadable},
    {unreadable, "revert", unreadable, kUnreadable},
    {unreadable, "confirm before deadline", unreadable},
    {unreadable, "confirm at deadline", unreadable},
    {unreadable, "expireIfNeeded before deadline", unreadable},
    {unreadable, "expireIfNeeded at deadline", unreadable},
    {unreadable, "retryRecoveryIfReady", unreadable},
    {unreadable, "abandonRecovery", idle},
    {unreadable, "reconnectAll", unreadable},
    {unreadable, "restoreForQuit", unreadable},
    {unreadable, "preview", counting},
    {unreadable, "previewMode", counting},
    {unreadable, "previewDisconnect", counting},
    {unreadable, "previewReconnect", counting},
    {unreadable, "previewRotation", counting},
    {unreadable, "arrange", unreadable},
    {unreadable, "setHDR", unreadable},
    {unreadable, "setBrightness", unreadable},
};

// The test first checks the table covers every operation from each of the four states, then runs
// every row.
TEST(EngineStateTable, EveryOperationFromEveryState) {
    // The table names every operation from every state.
    for (const State from : {idle, counting, waiting, unreadable}) {
        for (const auto& [operation, run] : engineOperations()) {
            const bool listed = std::any_of(kRows.begin(), kRows.end(), [&](const Row& row) {
                return row.from == from && row.operation == operation;
            });
            EXPECT_TRUE(listed) << name(from) << " × " << operation << " is not in the table";
        }
    }

    for (const Row& row : kRows) {
        SCOPED_TRACE(std::string(name(row.from)) + " × " + row.operation);
        EngineWorld world;
        enter(world, row.from);
        // If enter() failed, the test stops instead of running operations from a state it did not
        // reach.
        if (::testing::Test::HasFatalFailure()) return;
        // Looked up with at(), so a row naming an unknown operation throws instead of running
        // nothing.
        const std::string error = thrownText([&] { engineOperations().at(row.operation)(world); });
        // For the unreadable record only the opening of the decoding message is compared.
        if (row.error == kUnreadable) {
            EXPECT_TRUE(error.starts_with("The file “recovery.json” could not be read")) << error;
        } else {
            EXPECT_EQ(error, row.error);
        }
        // States are compared by name, so a mismatch prints readable state names.
        EXPECT_EQ(name(observe(world)), std::string(name(row.to)));
    }
}

}  // namespace
}  // namespace lumenta::test
