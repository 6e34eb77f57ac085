#pragma once

#include <QObject>

namespace lumenta {

// The system notices the app follows: the screens changed (the app's own
// changes included), the machine is about to sleep, it woke. Sources call the
// notify functions on the main thread: the window server's reconfiguration
// callbacks (ScreenChangeWatcher), logind's PrepareForSleep, or a test or the
// simulated Mac's trigger.
class SystemEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void notifyScreenParametersChanged() { emit screenParametersChanged(); }
    void notifyWillSleep() { emit willSleep(); }
    void notifyDidWake() { emit didWake(); }

signals:
    void screenParametersChanged();
    void willSleep();
    void didWake();
};

}  // namespace lumenta
