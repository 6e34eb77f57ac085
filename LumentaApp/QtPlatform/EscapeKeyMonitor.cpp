/*
 * Installs itself as an application-wide event filter between start and stop, and hands each
 * Escape key press to the handler, which may consume it.
 */
#include "LumentaApp/QtPlatform/EscapeKeyMonitor.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace lumenta {

EscapeKeyMonitor::EscapeKeyMonitor(Handler handler, QObject* parent) : QObject(parent), handler_(std::move(handler)) {}

EscapeKeyMonitor::~EscapeKeyMonitor() { stop(); }

void EscapeKeyMonitor::start() {
    // Without an application object there is nothing to filter. running_ stays false, so stop does
    // nothing either.
    if (running_ || !QCoreApplication::instance()) return;
    running_ = true;
    QCoreApplication::instance()->installEventFilter(this);
}

void EscapeKeyMonitor::stop() {
    if (!running_) return;
    running_ = false;
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool EscapeKeyMonitor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && handler_ &&
        handler_())
        return true;
    return QObject::eventFilter(watched, event);
}

}  // namespace lumenta
