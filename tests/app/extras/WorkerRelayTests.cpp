/*
 * Checks that WorkerRelay hands a job's future to its completion only when the manual main queue
 * runs, on the thread that runs it, for both a returned value and a thrown error. A second test
 * lets the owning QObject die before the work finishes and checks that nothing is posted and the
 * completion is let go without running. waitForPost polls the queue because the post arrives
 * asynchronously.
 */
#include "LumentaApp/State/WorkerRelay.h"
#include "tests/app/support/ManualMainQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

namespace lumenta {
namespace {

using test::ManualMainQueue;

// Polls every millisecond for up to ten seconds until something is pending. ASSERT_GT in a helper
// returns only from the helper, so the calling test carries on after a failure.
void waitForPost(ManualMainQueue& queue) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (queue.pending() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_GT(queue.pending(), 0u) << "nothing reached the main queue";
}

// Fulfils its promise when it goes, so a test can wait for a completion to be let go.
struct GoneSignal {
    std::promise<void> gone;
    // Fulfilling in the destructor ties the promise to the last shared_ptr owner, which is the
    // copy captured by the completion.
    ~GoneSignal() { gone.set_value(); }
};

TEST(WorkerRelay, HandsTheResultOrTheErrorToTheMainThread) {
    ManualMainQueue queue;
    QObject owner;
    WorkerRelay relay(queue, &owner);
    const auto mainThread = std::this_thread::get_id();

    std::string outcome;
    relay.run<int>([] { return 42; }, [&](std::future<int> result) {
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        outcome = std::to_string(result.get());
    });
    // Waits only for the post; the completion itself runs later, in runUntilIdle, on this thread.
    waitForPost(queue);
    EXPECT_EQ(outcome, "");  // only when the main queue runs
    queue.runUntilIdle();
    EXPECT_EQ(outcome, "42");

    // The exception is stored in the future, and get() rethrows it inside the completion.
    relay.run<int>([]() -> int { throw std::runtime_error("No reply."); }, [&](std::future<int> result) {
        try {
            result.get();
        } catch (const std::exception& error) {
            outcome = error.what();
        }
    });
    waitForPost(queue);
    queue.runUntilIdle();
    EXPECT_EQ(outcome, "No reply.");
}

TEST(WorkerRelay, AWorkerThatFinishesAfterItsOwnerPostsNothing) {
    ManualMainQueue queue;
    std::promise<void> release;
    auto signal = std::make_shared<GoneSignal>();
    std::future<void> completionGone = signal->gone.get_future();
    bool ran = false;
    {
        QObject owner;
        WorkerRelay relay(queue, &owner);
        relay.whenReady<void>(release.get_future(), [&ran, signal](std::future<void>) { ran = true; });
        // Drops the test's reference, so only the completion keeps the GoneSignal alive and its
        // destruction shows the completion was released.
        signal.reset();
    }
    // The owner is gone; now the work finishes and its completion is let go unrun.
    release.set_value();
    // Blocks until the completion is destroyed; if it were kept, this wait would hang.
    completionGone.wait();
    // Checked before runUntilIdle: with the owner gone, no post should have been made at all.
    EXPECT_EQ(queue.pending(), 0u);
    queue.runUntilIdle();
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace lumenta
