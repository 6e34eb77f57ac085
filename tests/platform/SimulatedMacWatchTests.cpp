// A simulated Mac that watches its state file tells its reconfiguration callbacks
// of every change, whoever makes it, as the real system does, and of its own
// changes once.

#include "DisplayCore/Persistence/JSONFile.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <mutex>
#include <thread>

namespace lumenta {
namespace {

std::filesystem::path machine() {
    return std::filesystem::path(LUMENTA_SOURCE_DIR) / "tests/data/machines/three-displays-instant.json";
}

// The callbacks a Mac made, as (display, flags).
class Calls {
public:
    explicit Calls(SimulatedMac& mac) {
        mac.addCallback([this](DisplayID display, uint32_t flags) {
            const std::lock_guard lock(mutex_);
            calls_.emplace_back(display, flags);
        });
    }
    size_t count(DisplayID display, uint32_t flag) const {
        const std::lock_guard lock(mutex_);
        return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(), [&](const auto& call) {
            return call.first == display && (call.second & flag) != 0;
        }));
    }
    // Waits (at most ten seconds) until such a call came.
    bool await(DisplayID display, uint32_t flag) const {
        for (int i = 0; i < 1000; ++i) {
            if (count(display, flag) > 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<DisplayID, uint32_t>> calls_;
};

TEST(SimulatedMacWatch, AChangeOfAnotherWriterReachesTheCallbacks) {
    test::TempFolder folder;
    const auto state = folder / "state.json";
    auto mac = SimulatedMac::fromFile(machine(), {.statePath = state, .watch = true});
    Calls calls(*mac);

    // Another writer of the state file, as another process is (no fork: the watch
    // runs a thread).
    auto other = SimulatedMac::fromFile(machine(), {.statePath = state});
    ASSERT_EQ(other->commit({{2, "enabled", false}}, true), 0);

    EXPECT_TRUE(calls.await(2, ReconfigurationFlag::removed));
    EXPECT_FALSE(mac->view().find(2)->active);
}

TEST(SimulatedMacWatch, ItsOwnChangeIsToldOnce) {
    test::TempFolder folder;
    auto mac = SimulatedMac::fromFile(machine(), {.statePath = folder / "state.json", .watch = true});
    Calls calls(*mac);
    ASSERT_EQ(mac->commit({{2, "origin", Json{{"x", 1512}, {"y", 300}}}}, false), 0);
    EXPECT_EQ(calls.count(2, ReconfigurationFlag::moved), 1u);
    // Once the watch has told a later change of another writer, it has seen the
    // file of the own change too, and told it no second time.
    auto other = SimulatedMac::fromFile(machine(), {.statePath = folder / "state.json"});
    ASSERT_EQ(other->commit({{3, "enabled", false}}, true), 0);
    ASSERT_TRUE(calls.await(3, ReconfigurationFlag::removed));
    EXPECT_EQ(calls.count(2, ReconfigurationFlag::moved), 1u);
}

}  // namespace
}  // namespace lumenta
