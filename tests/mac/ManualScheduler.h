#pragma once

#include "Platform/MainThreadScheduler.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace lumenta::test {

// A main-thread scheduler on a clock the test moves by hand. Tasks may be
// scheduled from any thread; they run on the thread that advances the clock.
class ManualScheduler : public MainThreadScheduler {
public:
    void runAfter(std::chrono::milliseconds delay, std::function<void()> task) override;

    // Milliseconds since the start.
    int64_t now() const;
    // Moves the clock forward, running each task that falls due at its own time, in
    // order of due time and then of scheduling; tasks scheduled meanwhile count too.
    void advance(std::chrono::milliseconds step);
    // Tasks scheduled and not yet run.
    size_t pending() const;

private:
    mutable std::mutex mutex_;
    int64_t now_ = 0;
    uint64_t sequence_ = 0;
    std::map<std::pair<int64_t, uint64_t>, std::function<void()>> tasks_;
};

}  // namespace lumenta::test
