/*
 * Tests how ReconfigurationObserver turns display reconfiguration callbacks from the simulated
 * window server into calls of one handler on the main-thread scheduler. A burst of changes gives a
 * single call 250 ms after the first change, and a begin-configuration flag alone schedules
 * nothing. Registration needs both a scheduler and a successful register call. The destructor
 * unregisters, waits for a callback that is already running, and keeps any scheduled call from
 * reaching the handler.
 */
#include "DisplayMac/Dimming/ReconfigurationObserver.h"
#include "tests/mac/ManualScheduler.h"
#include "tests/mac/SimulatedMachine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace lumenta {
namespace {

using test::ManualScheduler;
using test::SimulatedMachine;
using test::testMachine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using namespace std::chrono_literals;

// An observer on a simulated Mac whose handler notes the scheduler's clock.
struct ObserverRig {
    ObserverRig() : machine(testMachine("three-displays-instant.json")) {
        // The handler records the manual clock's reading in milliseconds, so each entry in `calls`
        // is the time of one handler run.
        observer = std::make_unique<ReconfigurationObserver>(machine.platform.windowServer, scheduler,
                                                             [this] { calls.push_back(scheduler->now()); });
    }

    SimulatedMachine machine;
    std::shared_ptr<ManualScheduler> scheduler = std::make_shared<ManualScheduler>();
    std::unique_ptr<ReconfigurationObserver> observer;
    std::vector<int64_t> calls;
};

TEST(ReconfigurationObserver, BurstFromSeveralThreadsGivesOneCallAQuarterSecondAfterTheFirst) {
    ObserverRig rig;
    // Starting the clock at 1000 ms keeps the expected times apart from zero.
    rig.scheduler->advance(1000ms);
    // Ten changes within 0.1 s, every other one committed on another thread; each
    // commit calls back with the begin flag first, then with what changed.
    for (int i = 0; i < 10; ++i) {
        const bool unplug = i % 2 == 0;
        auto change = [&rig, unplug] {
            if (unplug) {
                rig.machine.mac->unplug(3);
            } else {
                rig.machine.mac->plugIn(3);
            }
        };
        // Odd iterations commit on another thread, which is joined before the clock moves, so
        // every change still lands within its own 10 ms step.
        if (i % 2 == 1) {
            std::thread(change).join();
        } else {
            change();
        }
        rig.scheduler->advance(10ms);
    }
    // The ten steps end at 1100 ms; 149 ms more reaches 1249 ms, one short of 250 ms after the
    // first change at 1000 ms.
    rig.scheduler->advance(149ms);
    EXPECT_THAT(rig.calls, IsEmpty());
    rig.scheduler->advance(1ms);
    // The one call comes at 1000 + 250 = 1250 ms, counted from the first change and not the last;
    // later changes in the burst add no calls.
    EXPECT_THAT(rig.calls, ElementsAre(1250));
    rig.scheduler->advance(1000ms);
    EXPECT_THAT(rig.calls, ElementsAre(1250));

    // A change after the call starts a new wait.
    rig.observer->displayReconfigured(3, ReconfigurationFlag::moved);
    rig.scheduler->advance(250ms);
    EXPECT_THAT(rig.calls, ElementsAre(1250, 2500));
}

TEST(ReconfigurationObserver, BeginFlagAloneSchedulesNothing) {
    ObserverRig rig;
    rig.observer->displayReconfigured(1, ReconfigurationFlag::beginConfiguration);
    // A begin flag makes the callback schedule nothing, whether it comes alone or with other
    // flags.
    rig.observer->displayReconfigured(1, ReconfigurationFlag::beginConfiguration | ReconfigurationFlag::setMode);
    EXPECT_EQ(rig.scheduler->pending(), 0u);
    rig.scheduler->advance(1000ms);
    EXPECT_THAT(rig.calls, IsEmpty());
}

TEST(ReconfigurationObserver, NoCallAfterTheObserverIsGone) {
    ObserverRig rig;
    rig.machine.mac->unplug(3);
    // One unplug leaves exactly one scheduled task for the destructor to deal with.
    ASSERT_EQ(rig.scheduler->pending(), 1u);

    rig.observer.reset();
    // Destroying the observer unregisters exactly once, and a change made afterwards reaches no
    // handler.
    EXPECT_EQ(rig.machine.mac->journal("CGDisplayRemoveReconfigurationCallback").size(), 1u);
    rig.machine.mac->plugIn(3);
    rig.scheduler->advance(1000ms);
    EXPECT_THAT(rig.calls, IsEmpty());
    EXPECT_EQ(rig.scheduler->pending(), 0u);
}

TEST(ReconfigurationObserver, RegistersOnlyWithAMainThreadAndASuccessfulRegistration) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    {
        // With no scheduler the observer never registers, and a callback passed straight to it
        // must do nothing.
        ReconfigurationObserver withoutScheduler(machine.platform.windowServer, nullptr, [] {});
        EXPECT_FALSE(withoutScheduler.isRegistered());
        withoutScheduler.displayReconfigured(1, ReconfigurationFlag::moved);
    }
    EXPECT_THAT(machine.mac->journal("CGDisplayRegisterReconfigurationCallback"), IsEmpty());

    // Making the register call fail with a nonzero status leaves the observer unregistered.
    machine.mac->inject(Fault{.call = "CGDisplayRegisterReconfigurationCallback", .status = 1000});
    {
        ReconfigurationObserver refused(machine.platform.windowServer, std::make_shared<ManualScheduler>(), [] {});
        EXPECT_FALSE(refused.isRegistered());
    }
    // An observer that never registered must not unregister in its destructor.
    EXPECT_THAT(machine.mac->journal("CGDisplayRemoveReconfigurationCallback"), IsEmpty());
}

// Blocks the first hand-over until released, noting whether the observer was
// already gone by then.
class BlockingScheduler : public MainThreadScheduler {
public:
    void runAfter(std::chrono::milliseconds, std::function<void()>) override {
        // Each call signals `entered`, then blocks the calling thread until `release` is set and
        // records whether the destroyer had finished by then.
        entered.set_value();
        release.get_future().wait();
        goneWhenReleased = gone.load();
    }

    std::promise<void> entered;
    std::promise<void> release;
    std::atomic<bool> gone{false};
    // Starts true, so the test fails if runAfter was never reached.
    bool goneWhenReleased = true;
};

TEST(ReconfigurationObserver, UnregisteringWaitsForACallbackAlreadyRunning) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    const auto scheduler = std::make_shared<BlockingScheduler>();
    auto observer = std::make_unique<ReconfigurationObserver>(machine.platform.windowServer, scheduler, [] {});
    auto entered = scheduler->entered.get_future();

    // The window server calls back on the thread that commits the change.
    std::thread callback([&] { machine.mac->unplug(3); });
    // Waiting here puts the callback inside runAfter before destruction begins.
    entered.wait();
    std::thread destroyer([&] {
        observer.reset();
        scheduler->gone = true;
    });
    // Release the callback only once the destructor has unregistered.
    while (machine.mac->journal("CGDisplayRemoveReconfigurationCallback").empty()) std::this_thread::yield();
    // The journal entry shows the destructor has unregistered but may still be waiting; releasing
    // now tests whether it returned before the callback finished.
    scheduler->release.set_value();
    callback.join();
    destroyer.join();
    // False means observer.reset() had not returned when the blocked callback resumed, so the
    // destructor waited for it.
    EXPECT_FALSE(scheduler->goneWhenReleased);
}

}  // namespace
}  // namespace lumenta
