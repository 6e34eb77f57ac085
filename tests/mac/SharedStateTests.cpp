/*
 * Tests that the simulated Mac's state file is shared between processes. The Child helper forks a
 * process that runs a body against a sibling of the test's machine and reports back through two
 * pipes. The tests check that a soft disconnect outlasts the process that made it, that app-only
 * changes vanish when their process ends, that a layer left by an earlier process with the same
 * pid but another start time is ignored, and that concurrent commits from two processes all count.
 */
#include "DisplayMac/Backend/SystemDisplayControls.h"
#include "tests/mac/SimulatedMachine.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace lumenta {
namespace {

using test::SimulatedMachine;
using test::testMachine;

// Runs `body` in a child process at once, in parallel with the test. The child talks to
// the test only through the state file and the two pipes: it writes one byte when
// `body` is done and, when `holdOpen` is set, waits for one byte before it exits.
class Child {
public:
    Child(std::function<int()> body, bool holdOpen) {
        // Both pipes are made before the fork, so parent and child share them: `ready_` carries
        // the child's "done" byte and `release_` the parent's reply.
        if (::pipe(ready_) != 0 || ::pipe(release_) != 0) throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            // The child exits with the body's return, or 2 if the body threw.
            int status = 1;
            try {
                status = body();
            } catch (...) {
                status = 2;
            }
            const char byte = 'r';
            (void)!::write(ready_[1], &byte, 1);
            if (holdOpen) {
                char reply = 0;
                (void)!::read(release_[0], &reply, 1);
            }
            ::_exit(status);
        }
    }
    // Returns once the child's body has run.
    void waitUntilDone() {
        char byte = 0;
        if (::read(ready_[0], &byte, 1) != 1) ADD_FAILURE() << "the child did not report";
    }
    ~Child() {
        // A child not yet reaped is released and reaped here, so no process is left behind.
        if (pid_ > 0 && !waited_) finish();
        for (int fd : {ready_[0], ready_[1], release_[0], release_[1]}) ::close(fd);
    }
    int finish() {
        const char byte = 'x';
        (void)!::write(release_[1], &byte, 1);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        waited_ = true;
        // A child that did not exit normally gives -1, which no test expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    bool waited_ = false;
    int ready_[2]{-1, -1};
    int release_[2]{-1, -1};
};

TEST(SimulatedMacSharedState, SoftDisconnectInOneProcessIsSeenByAnother) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    Child child(
        [&] {
            auto mac = machine.sibling();
            SystemDisplayControls controls(SystemDisplayFunctions::system(mac->services(), [] {}), 20);
            controls.setEnabled(false, {2});
            // Returns 3 if display 2 still looks active in the child right after disabling it.
            return controls.functions.isActive(2) ? 3 : 0;
        },
        false);
    EXPECT_EQ(child.finish(), 0);
    // The session outlives the process that changed it.
    EXPECT_FALSE(machine.platform.windowServer->isActive(2));
    SystemDisplayControls controls(SystemDisplayFunctions::system(machine.platform, machine.pause()), 20);
    controls.setEnabled(true, {2});
    EXPECT_TRUE(machine.platform.windowServer->isActive(2));
}

TEST(SimulatedMacSharedState, AppOnlyChangesLeaveWithTheirProcess) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    auto& windowServer = *machine.platform.windowServer;
    Child child(
        [&] {
            auto mac = machine.sibling();
            auto platform = mac->services();
            std::optional<DisplayTransaction> transaction;
            platform.windowServer->beginConfiguration(transaction);
            platform.windowServer->configureMode(*transaction, 3, platform.windowServer->allDisplayModes(3, false)->at(1));
            platform.windowServer->configureOrigin(*transaction, 3, -1280, 0);
            // The change is committed for this app only, so it stays only as long as the child's
            // process lives.
            return platform.windowServer->completeConfiguration(*transaction, ConfigureOption::forAppOnly) == 0 ? 0 : 3;
        },
        true);
    // The child is now blocked waiting for the release byte, keeping its app-only layer alive.
    child.waitUntilDone();
    // While the child lives, every process sees its change.
    EXPECT_EQ(windowServer.currentDisplayMode(3)->width, 1280);
    EXPECT_EQ(windowServer.bounds(3).x, -1280);
    EXPECT_EQ(child.finish(), 0);
    // After the child is reaped, display 3 is back to its fixture mode and origin.
    EXPECT_EQ(windowServer.currentDisplayMode(3)->width, 1920);
    EXPECT_EQ(windowServer.bounds(3).x, -1920);
}

TEST(SimulatedMacSharedState, ReusedProcessNumberDoesNotKeepAnEndedLayer) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    // A layer written by an earlier process that had our number.
    const ProcessIdentity self = ProcessIdentity::current();
    machine.mac->update([&](SimulatedState& state) {
        // The same pid with a different start time names another process, so this layer counts as
        // ended.
        auto& layer = state.layer(ProcessIdentity{.pid = self.pid, .startTime = self.startTime + 1});
        state.set(layer.displays, 2, "origin", Json{{"x", 9000}, {"y", 0}}, machine.mac->now(), SettleDelay{});
        return true;
    });
    // The 9000 origin from the ended layer is ignored, and display 2 keeps its fixture x of 1512.
    EXPECT_EQ(machine.platform.windowServer->bounds(2).x, 1512);
}

TEST(SimulatedMacSharedState, ConcurrentWritersLoseNoChange) {
    SimulatedMachine machine(testMachine("three-displays-instant.json"));
    constexpr int kChanges = 40;
    Child child(
        [&] {
            auto mac = machine.sibling();
            for (int i = 0; i < kChanges; ++i) mac->commit({{2, "rotation", 90.0}}, true);
            return 0;
        },
        false);
    for (int i = 0; i < kChanges; ++i) machine.mac->commit({{3, "rotation", 180.0}}, true);
    EXPECT_EQ(child.finish(), 0);
    // Each of the 40 + 40 commits must raise the sequence once, so 80 shows that neither process
    // overwrote the other's change.
    EXPECT_EQ(machine.mac->stateFile().read().sequence, 2 * kChanges);
}

}  // namespace
}  // namespace lumenta
