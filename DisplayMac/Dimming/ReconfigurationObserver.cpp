#include "DisplayMac/Dimming/ReconfigurationObserver.h"

#include <mutex>

namespace lumenta {

// Shared with the registered callback and the scheduled task, which may outlive
// the observer; `alive` tells them whether it is still there.
struct ReconfigurationObserver::State {
    std::shared_ptr<MainThreadScheduler> scheduler;
    std::function<void()> handler;
    // Held by a callback for its whole run, so that unregistering waits for it.
    std::mutex mutex;
    bool alive = true;
    // A handler call is on its way.
    bool scheduled = false;
};

ReconfigurationObserver::ReconfigurationObserver(std::shared_ptr<WindowServer> windowServer,
                                                 std::shared_ptr<MainThreadScheduler> scheduler,
                                                 std::function<void()> handler)
    : windowServer_(std::move(windowServer)), state_(std::make_shared<State>()) {
    state_->scheduler = std::move(scheduler);
    state_->handler = std::move(handler);
    if (!windowServer_ || !state_->scheduler) return;
    // The registration holds the state weakly: once it is gone, callbacks do nothing.
    std::weak_ptr<State> weak = state_;
    ReconfigurationRegistration registration;
    const int32_t status = windowServer_->registerReconfigurationCallback(
        [weak](DisplayID, uint32_t flags) {
            if (const auto state = weak.lock()) received(state, flags);
        },
        registration);
    if (status == WindowServerStatus::success) registration_ = registration;
}

ReconfigurationObserver::~ReconfigurationObserver() {
    if (registration_) windowServer_->removeReconfigurationCallback(*registration_);
    // A callback that is running holds the lock; one that starts later sees the
    // observer gone, and so does a task already scheduled.
    std::lock_guard lock(state_->mutex);
    state_->alive = false;
}

void ReconfigurationObserver::displayReconfigured(DisplayID, uint32_t flags) {
    const std::shared_ptr<State> state = state_;
    received(state, flags);
}

void ReconfigurationObserver::received(const std::shared_ptr<State>& state, uint32_t flags) {
    // The announcement before a change; the change itself follows.
    if (flags & ReconfigurationFlag::beginConfiguration) return;
    std::lock_guard lock(state->mutex);
    if (!state->alive || state->scheduled || !state->scheduler) return;
    state->scheduled = true;
    std::weak_ptr<State> weak = state;
    auto task = [weak] {
        const auto current = weak.lock();
        if (!current) return;
        {
            std::lock_guard taskLock(current->mutex);
            if (!current->alive) return;
            // A callback from now on starts a new wait.
            current->scheduled = false;
        }
        // On the main thread, where the observer is destroyed too: it is still there.
        current->handler();
    };
    try {
        state->scheduler->runAfter(kDelay, std::move(task));
    } catch (...) {
        // Nothing was scheduled: let the next callback try again. A system callback
        // has no caller to report to.
        state->scheduled = false;
    }
}

}  // namespace lumenta
