#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace lumenta {

// A handle on deferred work: cancelling it keeps the work from running (a
// repeating task stops). Copies share the one task; an empty handle does nothing.
class Cancellable {
public:
    Cancellable() = default;
    static Cancellable make() { return Cancellable(std::make_shared<std::atomic<bool>>(false)); }

    void cancel() const {
        if (flag_) flag_->store(true);
    }
    bool isCancelled() const { return flag_ && flag_->load(); }
    explicit operator bool() const { return flag_ != nullptr; }

private:
    explicit Cancellable(std::shared_ptr<std::atomic<bool>> flag) : flag_(std::move(flag)) {}
    std::shared_ptr<std::atomic<bool>> flag_;
};

// The app's one main-thread queue. Every deferred or cross-thread call goes
// through it: completions of worker threads, timers, observers. A task runs on
// the main thread only while its context object still lives ("a task on the
// main thread that holds the object weakly"). The app uses the Qt event loop;
// tests use a queue on a clock they move by hand.
class MainQueue {
public:
    using Task = std::function<void()>;
    using Clock = std::chrono::system_clock;

    virtual ~MainQueue() = default;

    // Runs the task soon, never inside this call. Any thread may call it.
    virtual void post(QObject* context, Task task) = 0;
    // Runs the task once after `seconds`. Any thread may call it.
    virtual Cancellable after(double seconds, QObject* context, Task task) = 0;
    // Runs the task every `seconds` until cancelled or the context is gone.
    virtual Cancellable every(double seconds, QObject* context, Task task) = 0;
    // The queue's clock: the system clock in the app, the hand-moved one in tests.
    virtual Clock::time_point now() const = 0;
};

// The production queue over the Qt event loop of the thread that made it.
class QtMainQueue final : public MainQueue {
public:
    void post(QObject* context, Task task) override;
    Cancellable after(double seconds, QObject* context, Task task) override;
    Cancellable every(double seconds, QObject* context, Task task) override;
    Clock::time_point now() const override { return Clock::now(); }
};

}  // namespace lumenta
