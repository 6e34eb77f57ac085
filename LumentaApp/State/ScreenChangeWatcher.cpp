#include "LumentaApp/State/ScreenChangeWatcher.h"

namespace lumenta {

ScreenChangeWatcher::ScreenChangeWatcher(std::shared_ptr<WindowServer> windowServer, MainQueue& queue,
                                         SystemEvents& events, QObject* parent)
    : QObject(parent), windowServer_(std::move(windowServer)), queue_(queue), events_(&events) {
    if (!windowServer_) return;
    QPointer<ScreenChangeWatcher> self(this);
    auto queued = queued_;
    MainQueue* mainQueue = &queue_;
    ReconfigurationRegistration registration{};
    // The callback may outlive nothing it touches but the shared flag; the queue
    // outlives the watcher, and the task is dropped once the watcher is gone.
    const int32_t status = windowServer_->registerReconfigurationCallback(
        [self, queued, mainQueue](DisplayID, uint32_t flags) {
            // The notice follows a change, not the announcement of one.
            if (flags == ReconfigurationFlag::beginConfiguration) return;
            if (queued->exchange(true)) return;
            mainQueue->post(self.data(), [self, queued] {
                queued->store(false);
                if (self && self->events_) self->events_->notifyScreenParametersChanged();
            });
        },
        registration);
    if (status == 0) registration_ = registration;
}

ScreenChangeWatcher::~ScreenChangeWatcher() {
    if (windowServer_ && registration_) windowServer_->removeReconfigurationCallback(*registration_);
}

}  // namespace lumenta
