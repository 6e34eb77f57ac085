#pragma once

#include "LumentaApp/State/SystemEvents.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>

namespace lumenta {

// Sleep and wake from logind: its PrepareForSleep(true) signal becomes "will
// sleep", PrepareForSleep(false) "did wake". Only signals sent by logind's own
// bus name are taken. Without a system bus it stays silent.
class LogindSleepWatcher final : public QObject {
    Q_OBJECT
public:
    // Over the system bus.
    explicit LogindSleepWatcher(SystemEvents& events, QObject* parent = nullptr);
    // Over the given connection (tests use a private bus).
    LogindSleepWatcher(SystemEvents& events, QDBusConnection connection, QObject* parent = nullptr);

    // The signal is subscribed.
    bool isListening() const { return listening_; }

private slots:
    void prepareForSleep(bool start);

private:
    QPointer<SystemEvents> events_;
    bool listening_ = false;
};

}  // namespace lumenta
