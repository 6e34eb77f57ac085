#pragma once

#include "LumentaApp/State/MainQueue.h"

#include <QPointer>

#include <map>
#include <mutex>
#include <utility>

namespace lumenta::test {

// A main queue on a clock the test moves by hand. Tasks may be queued from any
// thread; they run on the thread that calls runUntilIdle() or advance().
class ManualMainQueue final : public MainQueue {
public:
    explicit ManualMainQueue(Clock::time_point start = Clock::time_point(std::chrono::seconds(1'800'000'000)));

    void post(QObject* context, Task task) override;
    Cancellable after(double seconds, QObject* context, Task task) override;
    Cancellable every(double seconds, QObject* context, Task task) override;
    Clock::time_point now() const override;

    // Runs every task due now, including those they queue for now.
    void runUntilIdle();
    // Moves the clock forward, running each task at its own due time, in order
    // of due time and then of queueing.
    void advance(double seconds);
    // Moves the clock forward running nothing, as when the main thread is held
    // up or the machine sleeps: what fell due meanwhile runs at the next
    // runUntilIdle() or advance().
    void stall(double seconds);
    // Tasks queued, not yet run and not cancelled.
    size_t pending() const;

private:
    struct Entry {
        QPointer<QObject> context;
        Task task;
        Cancellable handle;
        std::chrono::microseconds interval{0};  // repeating when positive
    };
    Cancellable schedule(std::chrono::microseconds delay, QObject* context, Task task,
                         std::chrono::microseconds interval);
    // Runs the earliest task due at or before `limit`; false when none is.
    bool runNext(Clock::time_point limit);

    mutable std::mutex mutex_;
    Clock::time_point now_;
    uint64_t sequence_ = 0;
    std::map<std::pair<Clock::time_point, uint64_t>, Entry> tasks_;
};

}  // namespace lumenta::test
