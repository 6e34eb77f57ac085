#pragma once

#include "LumentaApp/State/MainQueue.h"

#include <QObject>

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <utility>

namespace lumenta {

// Runs blocking work on a thread of its own and hands its outcome to the main
// thread through the main queue, with the owner as the task's context. The
// owner keeps the relay as a member: once the relay is destroyed nothing more
// is posted, so a worker that finishes after its owner has gone touches
// neither the owner nor the queue.
//
// `done` is destroyed on the main thread, or on the worker when the owner has
// gone meanwhile: it should hold nothing that must be released on the main
// thread (an RAII guard belongs inside its body).
class WorkerRelay {
public:
    // The queue must outlive the relay; `context` is its owner.
    WorkerRelay(MainQueue& queue, QObject* context);
    ~WorkerRelay();
    WorkerRelay(const WorkerRelay&) = delete;
    WorkerRelay& operator=(const WorkerRelay&) = delete;

    // Runs `work` on a new thread, then `done` on the main thread with a ready
    // future that holds the result or the exception. Throws std::system_error
    // when no thread can be started (then neither runs).
    template <class Result>
    void run(std::function<Result()> work, std::function<void(std::future<Result>)> done) {
        auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
        start([link = link_, task, done = std::move(done)]() mutable {
            (*task)();
            auto outcome = std::make_shared<std::future<Result>>(task->get_future());
            link->post([done = std::move(done), outcome]() mutable { done(std::move(*outcome)); });
        });
    }

    // Waits for the future on a new thread, then runs `done` with it, ready, on
    // the main thread.
    template <class Result>
    void whenReady(std::future<Result> future, std::function<void(std::future<Result>)> done) {
        auto pending = std::make_shared<std::future<Result>>(std::move(future));
        start([link = link_, pending, done = std::move(done)]() mutable {
            pending->wait();
            link->post([done = std::move(done), pending]() mutable { done(std::move(*pending)); });
        });
    }

private:
    // What a worker keeps of its owner: cut when the relay goes.
    struct Link {
        std::mutex mutex;
        MainQueue* queue = nullptr;
        QObject* context = nullptr;
        void post(MainQueue::Task task);
        void cut();
    };
    void start(std::function<void()> body);

    std::shared_ptr<Link> link_;
};

}  // namespace lumenta
