#include "DisplayMac/MonitorControls/SerialExecutor.h"

#include <condition_variable>
#include <mutex>

#include <pthread.h>

namespace lumenta {

struct SerialExecutor::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    bool stopping = false;
};

SerialExecutor::SerialExecutor(std::string label)
    : label_(std::move(label)), state_(std::make_shared<State>()) {
    thread_ = std::thread([state = state_, label = label_] { run(state, label); });
}

SerialExecutor::~SerialExecutor() {
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wake.notify_all();
    // The last owner may be a work item of this very executor; the thread then
    // finishes the queue on its own, keeping the state alive.
    if (isCurrent()) {
        thread_.detach();
    } else {
        thread_.join();
    }
}

void SerialExecutor::post(std::function<void()> work) {
    {
        std::lock_guard lock(state_->mutex);
        state_->queue.push_back(std::move(work));
    }
    state_->wake.notify_one();
}

void SerialExecutor::run(const std::shared_ptr<State>& state, const std::string& label) {
    // Thread names hold at most 15 bytes.
    pthread_setname_np(pthread_self(), label.substr(0, 15).c_str());
    while (true) {
        std::function<void()> work;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stopping || !state->queue.empty(); });
            if (state->queue.empty()) return;
            work = std::move(state->queue.front());
            state->queue.pop_front();
        }
        try {
            work();
        } catch (...) {
            // Work that reports errors does so through its own channel (submit's future).
        }
    }
}

}  // namespace lumenta
