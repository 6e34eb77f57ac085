/*
 * Implements a scheduler on a manual clock. runAfter files each task under its due time and a
 * sequence number; advance takes due tasks one at a time and runs each outside the lock. The map
 * key orders tasks by due time, then by scheduling order.
 */
#include "tests/mac/ManualScheduler.h"

#include <algorithm>

namespace lumenta::test {

void ManualScheduler::runAfter(std::chrono::milliseconds delay, std::function<void()> task) {
    std::lock_guard lock(mutex_);
    // A negative delay is clamped to zero, so a task is never due before the current time.
    const int64_t wait = std::max<int64_t>(delay.count(), 0);
    tasks_.emplace(std::make_pair(now_ + wait, sequence_++), std::move(task));
}

int64_t ManualScheduler::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

size_t ManualScheduler::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

void ManualScheduler::advance(std::chrono::milliseconds step) {
    int64_t target = 0;
    {
        std::lock_guard lock(mutex_);
        target = now_ + std::max<int64_t>(step.count(), 0);
    }
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            const auto next = tasks_.begin();
            // Stops once the next task is due after the target, leaving the clock at the target. A
            // task that a running task schedules within the target still runs in this call.
            if (next == tasks_.end() || next->first.first > target) {
                now_ = target;
                return;
            }
            // The clock moves to the task's due time before it runs; max keeps the clock from
            // moving back.
            now_ = std::max(now_, next->first.first);
            task = std::move(next->second);
            tasks_.erase(next);
        }
        // Without the lock, so that the task may schedule more.
        task();
    }
}

}  // namespace lumenta::test
