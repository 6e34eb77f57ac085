#include "LumentaApp/State/WorkerRelay.h"

#include <thread>

namespace lumenta {

WorkerRelay::WorkerRelay(MainQueue& queue, QObject* context) : link_(std::make_shared<Link>()) {
    link_->queue = &queue;
    link_->context = context;
}

WorkerRelay::~WorkerRelay() { link_->cut(); }

void WorkerRelay::Link::post(MainQueue::Task task) {
    // Held while posting, so the owner cannot finish going away in between.
    std::lock_guard lock(mutex);
    if (queue && context) queue->post(context, std::move(task));
}

void WorkerRelay::Link::cut() {
    std::lock_guard lock(mutex);
    queue = nullptr;
    context = nullptr;
}

void WorkerRelay::start(std::function<void()> body) {
    // Detached: the worker holds only the link, the work and the completion, so
    // it may outlive the relay.
    std::thread(std::move(body)).detach();
}

}  // namespace lumenta
