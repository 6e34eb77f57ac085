#pragma once

#include "LumentaApp/QtPlatform/ActivationPolicy.h"
#include "LumentaApp/QtPlatform/StatusItem.h"
#include "LumentaApp/Snapshots/SnapshotHost.h"
#include "LumentaApp/Snapshots/WindowOrder.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace lumenta {

class AppCommands;
class AppStore;
class AppUpdater;
class MainQueue;
class MainScene;
class StatusItemController;

// Owns the app's long-lived window-side objects and runs the launch and quit
// order: the main window scene with its menu commands, the main-window
// observation that keeps the Dock presence, the status item and its panel.
class AppDelegate final : public QObject {
    Q_OBJECT
public:
    // The views the shell hosts.
    struct Views {
        // The main window's content.
        std::function<QWidget*(AppStore&, AppUpdater&)> makeMainContent;
        // The panel's content, handed the action that closes the panel.
        std::function<QWidget*(AppStore&, AppUpdater&, std::function<void()> dismiss)> makePanelContent;
        // The menu-bar item; by default a tray icon where the desktop has one.
        std::function<std::unique_ptr<StatusItem>()> makeStatusItem;
    };

    AppDelegate(AppStore& store, AppUpdater& updater, MainQueue& queue, Views views, QObject* parent = nullptr);
    ~AppDelegate() override;

    AppStore& store() { return store_; }
    AppUpdater& updater() { return updater_; }
    // Null until launching has finished.
    StatusItemController* statusItem() { return statusItem_.get(); }
    ActivationPolicy& activationPolicy() { return policy_; }
    // The main window, made (hidden) on first use and kept while the app runs.
    MainScene& mainWindow();
    AppCommands* commands() { return commands_; }

    // Updater start, main-window observation, status item, snapshot run; once.
    void applicationDidFinishLaunching();
    // Closing the main window leaves the app running in the menu bar.
    bool applicationShouldTerminateAfterLastWindowClosed() const { return false; }
    // Restores what must not outlive the app (the store's shutdown, which runs once).
    void applicationWillTerminate();
    bool isTerminating() const { return terminating_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void observeMainWindow();
    // What the snapshot run drives: the panel, the main window, the policy, the windows, quit.
    SnapshotHost snapshotHost();

    AppStore& store_;
    AppUpdater& updater_;
    MainQueue& queue_;
    Views views_;
    // Made with the delegate, before any window, so it notes every window in order.
    WindowOrder windowOrder_;
    ActivationPolicy policy_;
    QPointer<MainScene> mainWindow_;
    AppCommands* commands_ = nullptr;
    std::unique_ptr<StatusItemController> statusItem_;
    bool launched_ = false;
    bool observing_ = false;
    bool terminating_ = false;
};

}  // namespace lumenta
