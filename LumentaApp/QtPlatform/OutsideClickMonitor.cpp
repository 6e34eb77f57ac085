/*
 * Turns two application signals into clickedOutside while running: the app leaving the active
 * state, or focus moving to no window of ours. stop() drops both connections, and the destructor
 * calls it.
 */
#include "LumentaApp/QtPlatform/OutsideClickMonitor.h"

#include <QGuiApplication>
#include <QWindow>

namespace lumenta {

OutsideClickMonitor::OutsideClickMonitor(QObject* parent) : QObject(parent) {}

OutsideClickMonitor::~OutsideClickMonitor() { stop(); }

void OutsideClickMonitor::start() {
    // A second start() returns here, so the signals are never connected twice and never emit
    // twice.
    if (running_) return;
    running_ = true;
    auto* app = qGuiApp;
    stateConnection_ = connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive) emit clickedOutside();
    });
    focusConnection_ = connect(app, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
        if (!window) emit clickedOutside();
    });
}

void OutsideClickMonitor::stop() {
    if (!running_) return;
    running_ = false;
    disconnect(stateConnection_);
    disconnect(focusConnection_);
}

void OutsideClickMonitor::simulateOutsideClick() {
    if (running_) emit clickedOutside();
}

}  // namespace lumenta
