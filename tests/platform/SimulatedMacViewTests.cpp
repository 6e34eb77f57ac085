// The simulated Mac's view of the machine is kept between calls: it must still
// follow every change, whoever makes it and whenever it shows.

#include "DisplayCore/Json/JsonWriter.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace lumenta {
namespace {

std::string machineBytes(const std::string& name) {
    return JSONFile::readBytes(std::filesystem::path(LUMENTA_SOURCE_DIR) / "tests/data/machines" / name);
}

// Macs over one fixture and one state file, as separate processes would open them,
// on a clock the test moves.
class SharedMachine {
public:
    explicit SharedMachine(const std::string& fixture) : bytes_(machineBytes(fixture)) {}

    std::shared_ptr<SimulatedMac> open(bool journal = false) const {
        auto clock = clock_;
        return SimulatedMac::fromBytes(bytes_, {.statePath = folder_ / "state.json",
                                                .clock = [clock] { return *clock; },
                                                .journal = journal});
    }
    void advance(int64_t milliseconds) { *clock_ += milliseconds; }
    std::filesystem::path statePath() const { return folder_ / "state.json"; }

private:
    test::TempFolder folder_;
    std::string bytes_;
    std::shared_ptr<int64_t> clock_ = std::make_shared<int64_t>(1'000'000);
};

// Runs `body` in a child process and returns its exit status.
int inChildProcess(const std::function<bool()>& body) {
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        bool passed = false;
        try {
            passed = body();
        } catch (...) {
        }
        ::_exit(passed ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

SimulatedMac::DisplayView shown(SimulatedMac& mac, DisplayID display) {
    const auto machine = mac.sharedView();
    const auto* entry = machine->find(display);
    if (!entry) throw std::runtime_error("no display " + std::to_string(display));
    return *entry;
}

TEST(SimulatedMacView, ChangesOfOtherWritersShowAtTheNextCall) {
    SharedMachine machine("three-displays-instant.json");
    auto mac = machine.open();
    // Filled while the state file does not exist yet.
    EXPECT_EQ(shown(*mac, 2).rotation, 0);

    // Another process turns display 2 for the session.
    EXPECT_EQ(inChildProcess([&] {
                  auto other = machine.open();
                  return other->commit({{2, "rotation", 90.0}}, true) == 0;
              }),
              0);
    EXPECT_EQ(shown(*mac, 2).rotation, 90);

    // Rewrites of the same size in quick succession: each one shows.
    auto other = machine.open();
    for (const int64_t mode : {1, 0, 1, 0, 1}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(other->commit({{3, "mode", mode}}, true), 0);
        EXPECT_EQ(shown(*mac, 3).modeIndex, mode);
    }

    // A state file someone removed reads as a fresh session.
    std::filesystem::remove(machine.statePath());
    EXPECT_EQ(shown(*mac, 2).rotation, 0);
    EXPECT_EQ(shown(*mac, 3).modeIndex, 0);
}

TEST(SimulatedMacView, TheSameViewServesUntilTheMachineChanges) {
    SharedMachine machine("three-displays-instant.json");
    auto mac = machine.open();
    const auto first = mac->sharedView();
    EXPECT_EQ(mac->sharedView(), first);

    ASSERT_EQ(mac->commit({{2, "origin", Json{{"x", 1512}, {"y", 400}}}}, false), 0);
    const auto changed = mac->sharedView();
    EXPECT_NE(changed, first);
    EXPECT_EQ(changed->find(2)->bounds.y, 400);
    // The view handed out before stays as it was for whoever still holds it.
    EXPECT_EQ(first->find(2)->bounds.y, 0);
    EXPECT_EQ(mac->sharedView(), changed);
}

TEST(SimulatedMacView, DelayedChangesShowWhenTheirTimeComes) {
    SharedMachine machine("changes-show-after-100ms.json");
    auto mac = machine.open();
    ASSERT_EQ(mac->commit({{2, "rotation", 90.0}, {1, "enabled", false}}, true), 0);
    struct Step {
        int64_t advance;
        double rotation;
        bool active;
    };
    const Step steps[] = {{0, 0, true}, {99, 0, true}, {1, 90, false}, {1000, 90, false}};
    for (const Step& step : steps) {
        machine.advance(step.advance);
        SCOPED_TRACE(step.advance);
        EXPECT_EQ(shown(*mac, 2).rotation, step.rotation);
        EXPECT_EQ(shown(*mac, 1).active, step.active);
    }
}

TEST(SimulatedMacJournal, KeptOnlyWhenAsked) {
    SharedMachine machine("three-displays-instant.json");
    auto quiet = machine.open();
    auto recording = machine.open(true);
    for (const auto& mac : {quiet, recording}) (void)mac->services().windowServer->mainDisplay();
    EXPECT_TRUE(quiet->journal().empty());
    EXPECT_EQ(recording->journal(), std::vector<std::string>{"CGMainDisplayID()"});

    // Switched on and off while the Mac runs.
    auto windowServer = quiet->services().windowServer;
    quiet->setJournalling(true);
    (void)windowServer->isActive(2);
    quiet->setJournalling(false);
    (void)windowServer->isActive(3);
    EXPECT_EQ(quiet->journal(), std::vector<std::string>{"CGDisplayIsActive(2)"});
}

}  // namespace
}  // namespace lumenta
