#include "tests/app/support/ManualMainQueue.h"

#include <cmath>

namespace lumenta::test {
namespace {

std::chrono::microseconds micros(double seconds) {
    if (!(seconds > 0)) return std::chrono::microseconds(0);
    return std::chrono::microseconds(static_cast<int64_t>(std::llround(std::min(seconds, 1e9) * 1e6)));
}

}  // namespace

ManualMainQueue::ManualMainQueue(Clock::time_point start) : now_(start) {}

MainQueue::Clock::time_point ManualMainQueue::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void ManualMainQueue::post(QObject* context, Task task) {
    schedule(std::chrono::microseconds(0), context, std::move(task), std::chrono::microseconds(0));
}

Cancellable ManualMainQueue::after(double seconds, QObject* context, Task task) {
    return schedule(micros(seconds), context, std::move(task), std::chrono::microseconds(0));
}

Cancellable ManualMainQueue::every(double seconds, QObject* context, Task task) {
    const auto interval = std::max(micros(seconds), std::chrono::microseconds(1));
    return schedule(interval, context, std::move(task), interval);
}

Cancellable ManualMainQueue::schedule(std::chrono::microseconds delay, QObject* context, Task task,
                                      std::chrono::microseconds interval) {
    Cancellable handle = Cancellable::make();
    if (!context) return handle;
    std::lock_guard lock(mutex_);
    tasks_.emplace(std::make_pair(now_ + delay, sequence_++),
                   Entry{.context = context, .task = std::move(task), .handle = handle, .interval = interval});
    return handle;
}

bool ManualMainQueue::runNext(Clock::time_point limit) {
    Entry entry;
    Clock::time_point due;
    {
        std::lock_guard lock(mutex_);
        auto first = tasks_.begin();
        if (first == tasks_.end() || first->first.first > limit) return false;
        due = first->first.first;
        entry = std::move(first->second);
        tasks_.erase(first);
        if (due > now_) now_ = due;
    }
    if (!entry.context || entry.handle.isCancelled()) return true;
    entry.task();
    if (entry.interval.count() > 0 && entry.context && !entry.handle.isCancelled()) {
        std::lock_guard lock(mutex_);
        tasks_.emplace(std::make_pair(due + entry.interval, sequence_++), std::move(entry));
    }
    return true;
}

void ManualMainQueue::runUntilIdle() {
    while (runNext(now())) {
    }
}

void ManualMainQueue::advance(double seconds) {
    const Clock::time_point limit = now() + micros(seconds);
    while (runNext(limit)) {
    }
    std::lock_guard lock(mutex_);
    if (now_ < limit) now_ = limit;
}

void ManualMainQueue::stall(double seconds) {
    std::lock_guard lock(mutex_);
    now_ += micros(seconds);
}

size_t ManualMainQueue::pending() const {
    std::lock_guard lock(mutex_);
    size_t count = 0;
    for (const auto& [key, entry] : tasks_) {
        if (entry.context && !entry.handle.isCancelled()) ++count;
    }
    return count;
}

}  // namespace lumenta::test
