#pragma once

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>

namespace lumenta {

// Runs submitted work one item at a time, in the order it came, on a thread of
// its own. Destroying the executor runs what is still queued, then joins the
// thread (or lets it finish on its own when the last owner goes from inside a
// work item).
class SerialExecutor {
public:
    explicit SerialExecutor(std::string label);
    ~SerialExecutor();
    SerialExecutor(const SerialExecutor&) = delete;
    SerialExecutor& operator=(const SerialExecutor&) = delete;

    const std::string& label() const { return label_; }

    // Queues the work; an exception it throws is dropped.
    void post(std::function<void()> work);

    // Queues the work and hands back its result or exception.
    template <class Work>
    auto submit(Work&& work) -> std::future<std::invoke_result_t<std::decay_t<Work>>> {
        using Result = std::invoke_result_t<std::decay_t<Work>>;
        auto task = std::make_shared<std::packaged_task<Result()>>(std::forward<Work>(work));
        std::future<Result> result = task->get_future();
        post([task] { (*task)(); });
        return result;
    }

    // The calling thread is this executor's.
    bool isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    struct State;
    static void run(const std::shared_ptr<State>& state, const std::string& label);

    std::string label_;
    std::shared_ptr<State> state_;
    std::thread thread_;
};

}  // namespace lumenta
