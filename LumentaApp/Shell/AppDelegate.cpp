/*
 * Creates and tears down the shell's long-lived objects in a set order. The constructor installs
 * the window context that AppWindows uses. applicationDidFinishLaunching acts once: it starts the
 * updater, watches every application event for the main window's close and activation, builds the
 * status item controller and starts any requested snapshot run. The destructor removes the filter,
 * then the status item, the main window and the AppWindows context. The activation policy moves
 * between accessory and regular as the main window closes and activates.
 */
#include "LumentaApp/Shell/AppDelegate.h"

#include "LumentaApp/Shell/AppCommands.h"
#include "LumentaApp/Shell/AppWindows.h"
#include "LumentaApp/Shell/DockPresence.h"
#include "LumentaApp/Shell/MainScene.h"
#include "LumentaApp/Shell/StatusItemController.h"
#include "LumentaApp/Snapshots/UISnapshotter.h"
#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/State/AppUpdater.h"
#include "LumentaApp/State/MainQueue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenuBar>
#include <QPointer>
#include <QWidget>

namespace lumenta {

AppDelegate::AppDelegate(AppStore& store, AppUpdater& updater, MainQueue& queue, Views views, QObject* parent)
    : QObject(parent), store_(store), updater_(updater), queue_(queue), views_(std::move(views)) {
    if (!views_.makeStatusItem) views_.makeStatusItem = [] { return StatusItem::makeForDesktop(); };
    // reopenMain goes through mainWindow(), so a window is made when none exists.
    AppWindows::install({.policy = &policy_, .defaults = &store_.defaults(), .reopenMain = [this] { mainWindow(); }});
}

AppDelegate::~AppDelegate() {
    if (observing_ && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
    // The status item goes before the main window, and the AppWindows context is cleared only
    // while it still points at this delegate's policy.
    statusItem_.reset();
    delete mainWindow_.data();
    if (AppWindows::context().policy == &policy_) AppWindows::uninstall();
}

MainScene& AppDelegate::mainWindow() {
    if (!mainWindow_) {
        mainWindow_ = new MainScene([this]() -> QWidget* {
            return views_.makeMainContent ? views_.makeMainContent(store_, updater_) : nullptr;
        });
        // The commands are parented to this window's menu bar, so they are destroyed with the
        // window.
        commands_ = new AppCommands(store_, updater_, *mainWindow_->menuBar());
    }
    return *mainWindow_;
}

void AppDelegate::applicationDidFinishLaunching() {
    if (launched_) return;
    launched_ = true;
    updater_.start(store_.simulated());
    observeMainWindow();
    StatusPanel::ContentFactory makeContent;
    if (views_.makePanelContent) {
        makeContent = [this](std::function<void()> dismiss) {
            return views_.makePanelContent(store_, updater_, std::move(dismiss));
        };
    }
    statusItem_ = std::make_unique<StatusItemController>(store_, updater_, queue_, views_.makeStatusItem(), makeContent);
    // Runs after statusItem_ is set, so the host it receives includes the panel controls.
    UISnapshotter::runIfRequested(store_, snapshotHost());
}

SnapshotHost AppDelegate::snapshotHost() {
    SnapshotHost host;
    // Each lambda checks statusItem_ when called, so a call made after the controller is gone does
    // nothing.
    if (statusItem_) {
        host.statusItem = SnapshotHost::StatusItemControls{
            .open = [this] { if (statusItem_) statusItem_->open(); },
            .close = [this] { if (statusItem_) statusItem_->close(); },
        };
    }
    host.openMain = [] { AppWindows::openMain(); };
    host.activationPolicy = [this] { return policy_.policy(); };
    host.windows = [this] { return windowOrder_.windows(); };
    host.quit = [] { QCoreApplication::quit(); };
    return host;
}

void AppDelegate::applicationWillTerminate() {
    terminating_ = true;
    store_.shutdown();
}

void AppDelegate::observeMainWindow() {
    if (observing_ || !QCoreApplication::instance()) return;
    observing_ = true;
    QCoreApplication::instance()->installEventFilter(this);
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The filter is on the application, so it sees events for every object; only the main window's
    // close and activation matter here, and the base filter's answer is returned, so the event is
    // not consumed.
    if ((type == QEvent::Close || type == QEvent::WindowActivate) && AppWindows::isMainWindow(watched)) {
        // Acted on at a later turn, once the window event has been delivered.
        if (type == QEvent::Close) {
            // Kept in the Dock (the task bar here), the closed window stays there
            // minimised; otherwise it goes and only the status item is left.
            queue_.post(this, [this, window = QPointer<QWidget>(static_cast<QWidget*>(watched))] {
                if (!DockPresence::always()) {
                    policy_.setPolicy(ActivationPolicy::Policy::accessory);
                } else if (window && !window->isVisible() && !terminating_) {
                    // Checked at the posted turn: a window that was deleted or shown again, or an
                    // app that is quitting, is left alone.
                    window->showMinimized();
                }
            });
        } else {
            queue_.post(this, [this] { policy_.setPolicy(ActivationPolicy::Policy::regular); });
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace lumenta
