#include "LumentaApp/QtPlatform/LogindSleepWatcher.h"

namespace lumenta {

namespace {
const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");
}  // namespace

LogindSleepWatcher::LogindSleepWatcher(SystemEvents& events, QObject* parent)
    : LogindSleepWatcher(events, QDBusConnection::systemBus(), parent) {}

LogindSleepWatcher::LogindSleepWatcher(SystemEvents& events, QDBusConnection connection, QObject* parent)
    : QObject(parent), events_(&events) {
    if (!connection.isConnected()) return;
    // The sender is matched by service name: the bus resolves it to logind's
    // unique name, so another client cannot fake the signal.
    listening_ = connection.connect(kService, kPath, kInterface, QStringLiteral("PrepareForSleep"), this,
                                    SLOT(prepareForSleep(bool)));
}

void LogindSleepWatcher::prepareForSleep(bool start) {
    if (!events_) return;
    if (start) {
        events_->notifyWillSleep();
    } else {
        events_->notifyDidWake();
    }
}

}  // namespace lumenta
