// A simulated Mac that watches its state file tells its reconfiguration callbacks
// of every change, whoever makes it, as the real system does, and of its own
// changes once; its watch thread and its readers on other threads share nothing
// unguarded.

#include "DisplayCore/Persistence/JSONFile.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "Platform/Simulated/StateFileWatch.h"
#include "tests/support/ArrangementCheck.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace lumenta {
namespace {

std::filesystem::path machine() {
    return std::filesystem::path(LUMENTA_SOURCE_DIR) / "tests/data/machines/three-displays-instant.json";
}

std::filesystem::path desk() { return std::filesystem::path(LUMENTA_SOURCE_DIR) / "Platform/Simulated/machines/desk.json"; }

// Waits (at most ten seconds) until the condition holds.
bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 1000; ++i) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// The callbacks a Mac made, as (display, flags), until it is gone.
class Calls {
public:
    explicit Calls(SimulatedMac& mac) : mac_(mac) {
        registration_ = mac.addCallback([this](DisplayID display, uint32_t flags) {
            const std::lock_guard lock(mutex_);
            calls_.emplace_back(display, flags);
        });
    }
    ~Calls() { mac_.removeCallback(registration_); }
    Calls(const Calls&) = delete;
    Calls& operator=(const Calls&) = delete;
    size_t count(DisplayID display, uint32_t flag) const {
        const std::lock_guard lock(mutex_);
        return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(), [&](const auto& call) {
            return call.first == display && (call.second & flag) != 0;
        }));
    }
    // Waits (at most ten seconds) until such a call came.
    bool await(DisplayID display, uint32_t flag) const {
        return eventually([&] { return count(display, flag) > 0; });
    }

private:
    SimulatedMac& mac_;
    ReconfigurationRegistration registration_;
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

TEST(SimulatedMacWatch, AReaderOnAnotherThreadHoldsTheViewItWalks) {
    // The watch's thread replaces the Mac's cached view whenever the file changes;
    // a reader walking the view it was handed keeps it alive meanwhile.
    test::TempFolder folder;
    const auto state = folder / "state.json";
    auto mac = SimulatedMac::fromFile(machine(), {.statePath = state, .watch = true});
    Calls calls(*mac);
    auto windowServer = mac->services().windowServer;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        auto other = SimulatedMac::fromFile(machine(), {.statePath = state});
        for (int i = 0; i < 400; ++i) other->commit({{2, "enabled", i % 2 != 0}}, true);
        done = true;
    });
    const std::set<DisplayID> known{1, 2, 3};
    size_t polls = 0;
    while (!done) {
        std::vector<DisplayID> online;
        ASSERT_EQ(windowServer->onlineDisplayList(8, online), 0);
        for (const DisplayID display : online) ASSERT_TRUE(known.contains(display)) << display;
        ++polls;
    }
    writer.join();
    EXPECT_GT(polls, 0u);
}

TEST(SimulatedMacWatch, ARemovedCallbackNeverRunsAfterTheRemovalReturns) {
    test::TempFolder folder;
    const auto state = folder / "state.json";
    auto mac = SimulatedMac::fromFile(machine(), {.statePath = state, .watch = true});
    Calls calls(*mac);
    // A callback that is slow on the watch's thread, and notes any moment it runs
    // after its removal returned.
    std::atomic<bool> entered{false};
    std::atomic<bool> removed{false};
    std::atomic<bool> ranAfterRemoval{false};
    const auto registration = mac->addCallback([&](DisplayID, uint32_t) {
        if (removed) ranAfterRemoval = true;
        entered = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (removed) ranAfterRemoval = true;
    });
    auto other = SimulatedMac::fromFile(machine(), {.statePath = state});
    ASSERT_EQ(other->commit({{2, "enabled", false}}, true), 0);
    ASSERT_TRUE(eventually([&] { return entered.load(); }));
    EXPECT_TRUE(mac->removeCallback(registration));
    removed = true;
    // The rest of that delivery and later ones pass it by.
    ASSERT_EQ(other->commit({{2, "enabled", true}}, true), 0);
    ASSERT_TRUE(calls.await(2, ReconfigurationFlag::added));
    EXPECT_FALSE(ranAfterRemoval);
}

TEST(SimulatedMacWatch, ACallbackMayRemoveItselfOrAnotherDuringADelivery) {
    test::TempFolder folder;
    auto mac = SimulatedMac::fromFile(machine(), {.statePath = folder / "state.json"});
    int firstCalls = 0;
    int secondCalls = 0;
    ReconfigurationRegistration first{};
    ReconfigurationRegistration second{};
    first = mac->addCallback([&](DisplayID, uint32_t) {
        ++firstCalls;
        mac->removeCallback(first);
        mac->removeCallback(second);
    });
    second = mac->addCallback([&](DisplayID, uint32_t) { ++secondCalls; });
    // Two displays change: each would be told twice (its begin, then its flags).
    ASSERT_EQ(mac->commit({{2, "enabled", false}, {3, "enabled", false}}, true), 0);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
}

TEST(SimulatedMacWatch, WritesOfOtherFilesInTheRuntimeFolderDoNotWakeIt) {
    test::TempFolder runtime;
    const auto state = SimulatedStateFile::defaultPath([&](std::string_view name) -> std::optional<std::string> {
        if (name == "XDG_RUNTIME_DIR") return runtime.path().string();
        return std::nullopt;
    });
    std::atomic<int> changes{0};
    StateFileWatch watch(state, [] { return std::nullopt; }, [&] { ++changes; });
    // What other programs write there.
    for (int i = 0; i < 200; ++i) std::ofstream(runtime / ("other-" + std::to_string(i))) << i;
    // Then the state itself, whose change is told.
    auto mac = SimulatedMac::fromFile(machine(), {.statePath = state});
    ASSERT_EQ(mac->commit({{2, "enabled", false}}, true), 0);
    ASSERT_TRUE(eventually([&] { return changes > 0; }));
    // The replacement of the file (its temporary file's close and its rename) at most.
    EXPECT_LE(watch.wakeUps(), 2u);
}

TEST(SimulatedMacWatch, ItSurvivesItsFolderRemovedAndMadeAgain) {
    test::TempFolder runtime;
    const auto state = runtime / "lumenta-simulated-mac" / "state.json";
    auto mac = SimulatedMac::fromFile(machine(), {.statePath = state, .watch = true});
    Calls calls(*mac);
    auto other = SimulatedMac::fromFile(machine(), {.statePath = state});
    ASSERT_EQ(other->commit({{2, "enabled", false}}, true), 0);
    ASSERT_TRUE(calls.await(2, ReconfigurationFlag::removed));

    // The folder goes with the file: the session's changes with it.
    std::filesystem::remove_all(state.parent_path());
    ASSERT_TRUE(calls.await(2, ReconfigurationFlag::added));

    // Made again, by a writer or by hand: the watch follows the new folder.
    std::filesystem::create_directories(state.parent_path());
    ASSERT_EQ(other->commit({{3, "enabled", false}}, true), 0);
    EXPECT_TRUE(calls.await(3, ReconfigurationFlag::removed));

    // Removed with the folders above it, and all made again.
    std::filesystem::remove_all(runtime.path());
    ASSERT_EQ(other->commit({{2, "enabled", false}}, true), 0);
    EXPECT_TRUE(eventually([&] { return calls.count(2, ReconfigurationFlag::removed) >= 2; }));
    EXPECT_FALSE(mac->view().find(2)->active);
}

TEST(SimulatedMacWatch, ItFollowsItsFolderRemovedWhileAnotherReaderHoldsTheOldFileOpen) {
    test::TempFolder runtime;
    const auto state = runtime / "lumenta-simulated-mac" / "state.json";
    auto mac = SimulatedMac::fromFile(desk(), {.statePath = state, .watch = true});
    Calls calls(*mac);
    auto other = SimulatedMac::fromFile(desk(), {.statePath = state});
    ASSERT_EQ(other->commit({{3, "enabled", false}}, true), 0);
    ASSERT_TRUE(calls.await(3, ReconfigurationFlag::removed));

    // A reader that has not looked again since (another simulated Mac of the app,
    // or another program) keeps the file it read open, and with it the folder's
    // entry: the folder's own end is not told while it does.
    auto reader = SimulatedMac::fromFile(desk(), {.statePath = state});
    ASSERT_FALSE(reader->view().find(3)->active);
    std::filesystem::remove_all(state.parent_path());
    ASSERT_TRUE(calls.await(3, ReconfigurationFlag::added));

    // Made again by the next writer: the change is heard.
    ASSERT_EQ(other->commit({{2, "enabled", false}}, true), 0);
    EXPECT_TRUE(calls.await(2, ReconfigurationFlag::removed));
    EXPECT_FALSE(mac->view().find(2)->active);
}

// A delayed change comes due while other programs keep the runtime folder busy
// (files made and removed beside the watched folder wake the poll again and
// again): the moment it comes due is still told, though by then the change no
// longer counts as due.
TEST(SimulatedMacWatch, ADelayedChangeIsToldThoughOtherFilesKeepWakingTheWatch) {
    test::TempFolder runtime;
    const auto state = runtime / "lumenta-simulated-mac" / "state.json";
    std::filesystem::create_directories(state.parent_path());
    const auto comesDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    const auto due = [comesDue]() -> std::optional<int64_t> {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(comesDue - std::chrono::steady_clock::now());
        if (left.count() <= 0) return std::nullopt;  // shown: no longer due
        return left.count();
    };
    std::atomic<int> changes{0};
    std::atomic<bool> busy{true};
    std::thread others([&] {
        for (int i = 0; busy; ++i) {
            const auto file = runtime / ("other-" + std::to_string(i % 8));
            std::ofstream(file) << i;
            std::filesystem::remove(file);
        }
    });
    {
        StateFileWatch watch(state, due, [&] { ++changes; });
        EXPECT_TRUE(eventually([&] { return changes > 0; }));
    }
    busy = false;
    others.join();
}

// The active displays that mirror nothing, main first.
std::vector<DisplayRect> arrangement(const SimulatedMac::MachineView& machine) {
    std::vector<DisplayRect> rects;
    for (const auto& display : machine.displays) {
        if (!display.active || display.mirrorOf != kNullDisplay) continue;
        const DisplayRect rect{.x = static_cast<int32_t>(display.bounds.x), .y = static_cast<int32_t>(display.bounds.y),
                               .width = static_cast<int32_t>(display.bounds.width),
                               .height = static_cast<int32_t>(display.bounds.height)};
        if (display.id == machine.main) {
            rects.insert(rects.begin(), rect);
        } else {
            rects.push_back(rect);
        }
    }
    return rects;
}

// Another live process whose layer in the state file holds what `write` puts in it
// (its own layer given); it ends when told, or when the object goes.
class LayerProcess {
public:
    using Write = std::function<void(SimulatedState& shared, DisplayLayer& own, int64_t now)>;

    LayerProcess(SimulatedMac& writer, const Write& write) {
        pid_ = ::fork();
        if (pid_ < 0) throw std::runtime_error("fork");
        if (pid_ == 0) {
            for (;;) ::pause();
        }
        const auto identity = ProcessIdentity::of(pid_);
        if (!identity) throw std::runtime_error("no identity");
        const bool written = writer.update([&](SimulatedState& shared) {
            write(shared, shared.layer(*identity).displays, writer.now());
            return true;
        });
        if (!written) throw std::runtime_error("not written");
    }
    ~LayerProcess() { end(); }
    LayerProcess(const LayerProcess&) = delete;
    LayerProcess& operator=(const LayerProcess&) = delete;

    void end() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// Keeps the built-in at its 1147 × 745 mode for itself while the session holds the
// DELL's place beside the narrower built-in.
void narrowTheBuiltIn(SimulatedState& shared, DisplayLayer& own, int64_t now) {
    shared.set(own, 1, "mode", 3, now, SettleDelay{});
    shared.set(shared.session, 2, "origin", Json{{"x", 1147}, {"y", -98}}, now, SettleDelay{});
}

TEST(SimulatedMacProcessLayers, WhatAnEndedProcessLeavesIsSettledWrittenAndTold) {
    // The end is noticed by another process reading the machine (panelscope after a
    // quit), or by the watching one itself at its next look (a poll of the app).
    for (const bool byAnother : {true, false}) {
        SCOPED_TRACE(byAnother ? "noticed by another process" : "noticed by the watching one");
        test::TempFolder folder;
        const auto state = folder / "state.json";
        auto watching = SimulatedMac::fromFile(desk(), {.statePath = state, .watch = true});
        Calls calls(*watching);
        LayerProcess narrowing(*watching, narrowTheBuiltIn);
        ASSERT_TRUE(calls.await(1, ReconfigurationFlag::setMode));
        ASSERT_EQ(watching->view().find(2)->bounds.x, 1147);

        narrowing.end();
        const auto seen =
            byAnother ? SimulatedMac::fromFile(desk(), {.statePath = state})->view() : watching->view();
        EXPECT_EQ(seen.find(1)->bounds.width, 1512);
        EXPECT_EQ(test::arrangementFaults(arrangement(seen)), "");
        EXPECT_EQ(seen.find(2)->bounds.x, 1512) << "the built-in back at its size pushes the DELL";
        EXPECT_EQ(seen.find(2)->bounds.y, -98);
        // Written for every process, without the layer, and told.
        EXPECT_TRUE(parseJson(JSONFile::readBytes(state))["processes"].empty());
        EXPECT_TRUE(calls.await(2, ReconfigurationFlag::moved));
        EXPECT_TRUE(eventually([&] { return calls.count(1, ReconfigurationFlag::setMode) >= 2; }));
        EXPECT_EQ(watching->view().find(2)->bounds.x, 1512);
    }
}

// The app moved the HP below the built-in for itself; another program turns the
// DELL for the session, which pushes the HP down. The session keeps the turn and the
// places of its own arrangement; the HP's pushed place is the app's and ends with it.
TEST(SimulatedMacProcessLayers, ASessionChangeLeavesThePlacesOfAnAppsLayerInThatLayer) {
    test::TempFolder folder;
    const auto state = folder / "state.json";
    auto clock = std::make_shared<int64_t>(1'000'000);
    auto other = SimulatedMac::fromFile(desk(), {.statePath = state, .clock = [clock] { return *clock; }});
    LayerProcess app(*other, [](SimulatedState& shared, DisplayLayer& own, int64_t now) {
        shared.set(own, 3, "origin", Json{{"x", 0}, {"y", 982}}, now, SettleDelay{});
    });
    ASSERT_EQ(other->view().find(3)->origin, (DisplayOrigin{.x = 0, .y = 982}));

    ASSERT_EQ(other->commit({{2, "rotation", 90.0}}, true), 0);
    *clock += 100;
    const auto during = other->view();
    EXPECT_EQ(during.find(2)->rotation, 90);
    EXPECT_EQ(during.find(2)->origin, (DisplayOrigin{.x = 1512, .y = -98}));
    EXPECT_EQ(during.find(3)->origin, (DisplayOrigin{.x = 0, .y = 1822}));
    EXPECT_EQ(test::arrangementFaults(arrangement(during)), "");
    // The session holds the turn alone; the program that turned the DELL has no layer.
    const Json written = parseJson(JSONFile::readBytes(state));
    EXPECT_EQ(written["session"].size(), 1u) << written["session"].dump();
    EXPECT_EQ(written["session"]["2"].size(), 1u) << written["session"].dump();
    EXPECT_EQ(written["processes"].size(), 1u);

    app.end();
    const auto after = other->view();
    EXPECT_EQ(after.find(2)->rotation, 90);
    EXPECT_EQ(after.find(2)->origin, (DisplayOrigin{.x = 1512, .y = -98}));
    EXPECT_EQ(after.find(3)->origin, (DisplayOrigin{.x = -1920, .y = -98}));
    EXPECT_EQ(test::arrangementFaults(arrangement(after)), "");
}

}  // namespace
}  // namespace lumenta
