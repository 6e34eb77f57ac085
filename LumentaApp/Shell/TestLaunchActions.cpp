/*
 * Reads the test variables and drives the store and the main window through their ordinary
 * commands.
 */
#include "LumentaApp/Shell/TestLaunchActions.h"

#include "LumentaApp/Shell/AppWindows.h"
#include "LumentaApp/State/AppStore.h"

#include <QWidget>
#include <QtGlobal>

#include <cstdio>

namespace lumenta {

void TestLaunchActions::runIfRequested(AppStore& store) {
    const QString wanted = qEnvironmentVariable(kTurnOffVariable);
    if (wanted.isEmpty()) return;
    std::vector<std::string> ids;
    for (const Display& display : store.connectedDisplays()) ids.push_back(display.id);
    // Every connected display is dimmed first, even when no display matches the name.
    store.brightness(kDimLevel, ids);
    const std::string key = wanted.toStdString();
    for (const Display& display : store.displays()) {
        // Only the first display whose id or name matches is turned off.
        if (display.id != key && display.name != key) continue;
        store.disconnect(display);
        // A pending change is confirmed at once, so the change stays.
        if (store.hasPendingChange()) store.confirm();
        return;
    }
}

void TestLaunchActions::closeMainIfRequested() {
    if (!qEnvironmentVariableIsSet(kCloseMainVariable)) return;
    QWidget* window = AppWindows::mainWindow();
    // The line is written only when a main window exists and accepts the close.
    if (!window || !window->close()) return;
    std::fprintf(stderr, "%s\n", kMainClosedLine);
    std::fflush(stderr);
}

}  // namespace lumenta
