#pragma once

#include <chrono>
#include <functional>

namespace lumenta {

// Runs work on the main thread later (the main dispatch queue on a Mac, the event
// loop in the app, a hand-driven clock in tests).
class MainThreadScheduler {
public:
    virtual ~MainThreadScheduler() = default;

    // Runs the task on the main thread once `delay` has passed. May be called from
    // any thread; never runs the task inside the call, and runs tasks without
    // holding any lock this call takes.
    virtual void runAfter(std::chrono::milliseconds delay, std::function<void()> task) = 0;
};

}  // namespace lumenta
