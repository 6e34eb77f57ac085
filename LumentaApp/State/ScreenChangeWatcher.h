#pragma once

#include "LumentaApp/State/MainQueue.h"
#include "LumentaApp/State/SystemEvents.h"
#include "Platform/WindowServer.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>
#include <optional>

namespace lumenta {

// Turns the window server's reconfiguration callbacks into one "screen
// parameters changed" notice on the main queue per burst: every callback that
// arrives before the notice has run joins it. The notice never runs inside the
// callback (which may come in the middle of a change).
class ScreenChangeWatcher final : public QObject {
    Q_OBJECT
public:
    ScreenChangeWatcher(std::shared_ptr<WindowServer> windowServer, MainQueue& queue, SystemEvents& events,
                        QObject* parent = nullptr);
    ~ScreenChangeWatcher() override;

    bool isRegistered() const { return registration_.has_value(); }

private:
    std::shared_ptr<WindowServer> windowServer_;
    MainQueue& queue_;
    QPointer<SystemEvents> events_;
    std::optional<ReconfigurationRegistration> registration_;
    // A notice is queued and has not run yet.
    std::shared_ptr<std::atomic<bool>> queued_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace lumenta
