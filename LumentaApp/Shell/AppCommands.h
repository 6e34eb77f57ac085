#pragma once

#include <QObject>

class QAction;
class QMenuBar;

namespace lumenta {

class AppStore;
class AppUpdater;

// The app's menu commands in the main window's menu bar. The shortcuts work in
// every window of the app while the menu bar is shown, except Quit's, which
// works in the main window: the panel's quit button has the same keys. Each command asks the
// store, which decides what to do (for example while a change is pending).
//
//   Lumenta: Check for Updates… (only with an update service), Settings… (Ctrl+,), Quit Lumenta
//   View:    Refresh Displays (Ctrl+R); Increase / Decrease Software Brightness
//            (Ctrl+Alt+= / Ctrl+Alt+-), Reset Dimming (Ctrl+Alt+0); Turn On All Displays (Ctrl+Alt+R)
class AppCommands final : public QObject {
    Q_OBJECT
public:
    static constexpr double kBrightnessStep = 0.05;

    AppCommands(AppStore& store, AppUpdater& updater, QMenuBar& menuBar);

    QAction* checkForUpdates() const { return checkForUpdates_; }

private:
    void followUpdater();

    AppUpdater& updater_;
    QAction* checkForUpdates_ = nullptr;
};

}  // namespace lumenta
