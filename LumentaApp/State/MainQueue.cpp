#include "LumentaApp/State/MainQueue.h"

#include <QMetaObject>
#include <QTimer>

#include <cmath>
#include <limits>

namespace lumenta {
namespace {

// Milliseconds for a QTimer: negative, NaN and absurd waits are clamped.
int milliseconds(double seconds) {
    if (!(seconds > 0)) return 0;
    const double ms = std::ceil(seconds * 1000.0);
    if (!(ms < static_cast<double>(std::numeric_limits<int>::max()))) return std::numeric_limits<int>::max();
    return static_cast<int>(ms);
}

}  // namespace

void QtMainQueue::post(QObject* context, Task task) {
    if (!context) return;
    QMetaObject::invokeMethod(context, std::move(task), Qt::QueuedConnection);
}

Cancellable QtMainQueue::after(double seconds, QObject* context, Task task) {
    Cancellable handle = Cancellable::make();
    if (!context) return handle;
    const int delay = milliseconds(seconds);
    QPointer<QObject> weak(context);
    // The timer is started on the main thread, whichever thread asked.
    QMetaObject::invokeMethod(
        context,
        [delay, weak, handle, task = std::move(task)]() mutable {
            QTimer::singleShot(delay, weak.data(), [handle, task = std::move(task)] {
                if (!handle.isCancelled()) task();
            });
        },
        Qt::QueuedConnection);
    return handle;
}

Cancellable QtMainQueue::every(double seconds, QObject* context, Task task) {
    Cancellable handle = Cancellable::make();
    if (!context) return handle;
    const int interval = milliseconds(seconds);
    QMetaObject::invokeMethod(
        context,
        [context, interval, handle, task = std::move(task)]() mutable {
            auto* timer = new QTimer(context);
            timer->setInterval(interval);
            timer->setTimerType(Qt::PreciseTimer);
            QObject::connect(timer, &QTimer::timeout, context, [timer, handle, task = std::move(task)] {
                if (handle.isCancelled()) {
                    timer->stop();
                    timer->deleteLater();
                    return;
                }
                task();
            });
            timer->start();
        },
        Qt::QueuedConnection);
    return handle;
}

}  // namespace lumenta
