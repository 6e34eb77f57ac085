#pragma once

#include "LumentaApp/State/MainQueue.h"

#include <chrono>
#include <cstdint>

namespace lumenta::bench {

// A main queue that keeps the repeating task it is given (the store's one-second
// timer, which runs only while a change is pending) so a benchmark can run it by
// hand; posted work (a worker's outcome, such as the settings file read at
// launch) runs on the Qt event loop; delayed work is dropped. Its clock is the
// system clock moved by `shift`, so a benchmark can make a countdown's seconds
// pass without waiting for them.
class HeldTimerQueue final : public MainQueue {
public:
    void post(QObject* context, Task task) override { posts_.post(context, std::move(task)); }
    Cancellable after(double, QObject*, Task) override { return Cancellable::make(); }
    Cancellable every(double, QObject*, Task task) override {
        timer = std::move(task);
        handle = Cancellable::make();
        return handle;
    }
    Clock::time_point now() const override { return Clock::now() + shift; }
    // A repeating task is held and has not been cancelled.
    bool timerRunning() const { return timer && !handle.isCancelled(); }
    // Lets the next second of a countdown pass: the clock lands on another second
    // (the store publishes only a changed one), cycling well before a 20-s change
    // would run out however long the benchmark runs (the seconds count from
    // the first call, not from the system clock), and the held timer runs.
    void nextCountdownSecond() {
        const Clock::time_point real = Clock::now();
        if (second_ == 0) origin_ = real;
        shift = (origin_ - real) + std::chrono::seconds(++second_ % 18);
        timer();
    }
    Task timer;
    Cancellable handle;
    Clock::duration shift{};

private:
    QtMainQueue posts_;
    int64_t second_ = 0;
    Clock::time_point origin_{};
};

}  // namespace lumenta::bench
