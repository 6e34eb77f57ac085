#pragma once

#include "LumentaApp/State/MainQueue.h"
#include "Platform/MainThreadScheduler.h"

#include <QObject>

namespace lumenta {

// The display layer's main-thread scheduler over the app's one main queue, so
// dimming's deferred work runs where every other deferred call runs. Tasks are
// dropped once the scheduler is gone.
class MainQueueScheduler final : public QObject, public MainThreadScheduler {
    Q_OBJECT
public:
    explicit MainQueueScheduler(MainQueue& queue, QObject* parent = nullptr) : QObject(parent), queue_(queue) {}

    void runAfter(std::chrono::milliseconds delay, std::function<void()> task) override;

private:
    MainQueue& queue_;
};

}  // namespace lumenta
