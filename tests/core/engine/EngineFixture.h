/*
 * Test scaffolding for the display engine. EngineWorld builds a scripted backend with four
 * displays, a recovery store inside a temporary folder, and an engine that draws identifiers from
 * a counter, all pinned to one fixed `now`. Helper methods drive the engine into its two waiting
 * states: a change waiting to be kept or reverted, and a partial recovery waiting for a missing
 * display. After each, they clear the backend log so a test sees only its own calls. EngineFixture
 * mixes that world into a gtest fixture, and engineOperations lists one valid call per public
 * engine operation so tests can sweep them all.
 */
#pragma once

#include "DisplayCore/Engine/DisplayEngine.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "tests/support/Builders.h"
#include "tests/support/ScriptedBackend.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ThrownError.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace lumenta::test {

// A fixed moment for `now`.
inline Date moment(const char* iso8601) { return *parseISO8601(iso8601); }

// Identifiers 00000000-0000-0000-0000-000000000001, …2, … in turn.
inline UuidSource countingUuids() {
    // Only the last byte is set, from a uint8_t counter, so each returned source counts up from 1
    // on its own and wraps to 0 after 255 identifiers.
    return [count = uint8_t{0}]() mutable {
        Uuid uuid;
        uuid.bytes[15] = ++count;
        return uuid;
    };
}

// The text of whatever `body` throws; "" when it throws nothing.
inline std::string thrownText(const std::function<void()>& body) {
    // Only std::exception and its subclasses are caught; anything else thrown by `body` passes out
    // of this call.
    try {
        body();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}


// An engine over a scripted backend and a fresh data folder. The displays:
// "built-in" (main, at 0,0), "a" and "b" (external, to its right) and "c"
// (external, turned off).
struct EngineWorld {
    // Tests index this order directly: 0 built-in, 1 a, 2 b, 3 c. The origins step right from 1512
    // by 2560 each time: 1512, 4072, 6632.
    static std::vector<Display> startingDisplays() {
        return {builtIn(),
                with(display("a"), [](Display& d) { d.origin = {.x = 1512, .y = 0}; }),
                with(display("b"), [](Display& d) { d.origin = {.x = 4072, .y = 0}; }),
                with(display("c"), [](Display& d) {
                    d.origin = {.x = 6632, .y = 0};
                    d.isEnabled = false;
                })};
    }

    // Members are built in declaration order. The folder exists before the store gets a path
    // inside it, and the backend and store exist before the engine takes them.
    TempFolder folder;
    std::shared_ptr<ScriptedBackend> backend = std::make_shared<ScriptedBackend>(startingDisplays());
    RecoveryStore store{folder / "data/recovery.json"};
    // The engine shares the backend pointer, so tests script the platform by editing
    // backend->displays and the backend's fault settings directly.
    DisplayEngine engine{backend, store, countingUuids()};
    const Date now = moment("2024-05-01T09:30:00Z");
    // Twenty seconds after `now`, matching the timeout of 20 that the helpers and previews pass,
    // so a record they write expires exactly here.
    const Date deadline = now + std::chrono::seconds(20);

    bool recordOnDisk() const { return std::filesystem::exists(store.url); }
    RecoveryRecord recordOnFile() const { return JSONFile::read<RecoveryRecord>(store.url); }
    void writeUnreadableRecord() const {
        // A fresh temporary folder has no data subfolder, so it is made before the file is
        // written.
        std::filesystem::create_directories(store.url.parent_path());
        // Valid JSON whose id is a number and which holds nothing else, so it does not have the
        // shape of a RecoveryRecord.
        writeFileBytes(store.url, "{\"id\" : 1}");
    }

    // The present state with "a" switched to 1920 × 1080.
    std::vector<DisplayConfiguration> modeChangeOfA() const {
        // Built from the backend's present displays, so it reflects any edits a test made first;
        // index 1 is "a" in the starting order.
        auto configurations = presentState(backend->displays);
        configurations[1].mode = mode(1920, 1080);
        return configurations;
    }

    // A change of "a"'s mode waits to be kept.
    void startCountdown() {
        engine.preview(modeChangeOfA(), now, 20, false);
        // An ASSERT in a void helper only returns from the helper; the calling test carries on
        // after a failure.
        ASSERT_TRUE(engine.pending());
        backend->clearLog();
    }

    // As startCountdown, then "b" is unplugged and a revert puts back only the rest.
    void startWaiting() {
        startCountdown();
        unplugged = unplug("b");
        // With "b" gone, the revert can restore only the other displays, so the engine reports a
        // partial recovery and waits.
        EXPECT_EQ(thrownText([&] { engine.revert(); }), kPartialRecovery);
        ASSERT_TRUE(engine.awaitingReconnection());
        backend->clearLog();
    }

    // Precondition: a display with this id is present; otherwise the end iterator is dereferenced.
    Display unplug(const std::string& id) {
        auto found = std::find_if(backend->displays.begin(), backend->displays.end(),
                                  [&](const Display& d) { return d.id == id; });
        Display removed = *found;
        backend->displays.erase(found);
        return removed;
    }
    // Re-adds the display saved by startWaiting at the end of the list, after "c", not at its old
    // index.
    void plugBackIn() { backend->displays.push_back(unplugged); }

    // Requires that the display exists and has a current mode.
    std::string modeOf(const std::string& id) const { return find(backend->displays, id).currentMode->id; }

    static constexpr const char* kPartialRecovery =
        "Recovered connected displays. Reconnect missing displays and choose Revert to finish recovery.";
    static constexpr const char* kExpired =
        "The confirmation period expired. The previous configuration was restored.";
    static constexpr const char* kPending = "Keep or revert the current display change first.";

    Display unplugged;
};

class EngineFixture : public ::testing::Test, public EngineWorld {};

// Every public engine operation, each with arguments that make it a valid request
// in the idle state ("c" is off, so reconnecting it is valid).
using EngineOperation = std::function<void(EngineWorld&)>;

inline const std::map<std::string, EngineOperation>& engineOperations() {
    // Built once on first call; std::map iterates its keys alphabetically, not in the order
    // written here. The confirm and expireIfNeeded entries come in pairs, one microsecond before
    // the deadline and exactly at it, to probe that boundary.
    static const std::map<std::string, EngineOperation> all{
        {"refresh", [](EngineWorld& w) { w.engine.refresh(); }},
        {"recoverInterruptedChange", [](EngineWorld& w) { w.engine.recoverInterruptedChange(); }},
        {"revert", [](EngineWorld& w) { w.engine.revert(); }},
        {"confirm before deadline",
         [](EngineWorld& w) { w.engine.confirm(w.deadline - std::chrono::microseconds(1)); }},
        {"confirm at deadline", [](EngineWorld& w) { w.engine.confirm(w.deadline); }},
        {"expireIfNeeded before deadline",
         [](EngineWorld& w) { w.engine.expireIfNeeded(w.deadline - std::chrono::microseconds(1)); }},
        {"expireIfNeeded at deadline", [](EngineWorld& w) { w.engine.expireIfNeeded(w.deadline); }},
        {"retryRecoveryIfReady", [](EngineWorld& w) { w.engine.retryRecoveryIfReady(); }},
        {"abandonRecovery", [](EngineWorld& w) { w.engine.abandonRecovery(); }},
        {"reconnectAll", [](EngineWorld& w) { w.engine.reconnectAll(); }},
        {"restoreForQuit", [](EngineWorld& w) { w.engine.restoreForQuit(); }},
        {"preview", [](EngineWorld& w) { w.engine.preview(w.modeChangeOfA(), w.now, 20, false); }},
        {"previewMode", [](EngineWorld& w) { w.engine.previewMode("a", mode(1920, 1080).id, w.now); }},
        {"previewDisconnect", [](EngineWorld& w) { w.engine.previewDisconnect("a", false, w.now, 20); }},
        {"previewReconnect", [](EngineWorld& w) { w.engine.previewReconnect("c", w.now, 20); }},
        {"previewRotation", [](EngineWorld& w) { w.engine.previewRotation("a", 90, w.now, 20); }},
        {"arrange", [](EngineWorld& w) { w.engine.arrange({{"a", {.x = 1512, .y = 100}}}); }},
        {"setHDR", [](EngineWorld& w) { (void)w.engine.setHDR(true, "a"); }},
        {"setBrightness", [](EngineWorld& w) { w.engine.setBrightness(0.5, {"a"}); }},
    };
    return all;
}

}  // namespace lumenta::test
