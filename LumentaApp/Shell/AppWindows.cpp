/*
 * Keeps one process-wide Context in a function-local static, which install replaces and uninstall
 * resets to empty. The main window is found by scanning top-level widgets for a window whose
 * object name begins with kMainIdentifier.
 */
#include "LumentaApp/Shell/AppWindows.h"

#include "LumentaApp/QtPlatform/ActivationPolicy.h"

#include <QApplication>

namespace lumenta {

namespace {

AppWindows::Context& installed() {
    // Built on first use; until install runs, policy and defaults are null and reopenMain is
    // empty.
    static AppWindows::Context context;
    return context;
}

}  // namespace

void AppWindows::install(Context context) { installed() = std::move(context); }

void AppWindows::uninstall() { installed() = {}; }

const AppWindows::Context& AppWindows::context() { return installed(); }

bool AppWindows::isMainWindow(const QObject* object) {
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && widget->isWindow() && widget->objectName().startsWith(QLatin1String(kMainIdentifier));
}

QWidget* AppWindows::mainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (isMainWindow(widget)) return widget;
    }
    return nullptr;
}

bool AppWindows::isMainWindowVisible() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (isMainWindow(widget) && widget->isVisible()) return true;
    }
    return false;
}

void AppWindows::openMain() {
    const Context& context = installed();
    if (context.policy) context.policy->setPolicy(ActivationPolicy::Policy::regular);
    QWidget* window = mainWindow();
    // reopenMain runs only when no main window exists, and the lookup is repeated to find the
    // window it made.
    if (!window && context.reopenMain) {
        context.reopenMain();
        window = mainWindow();
    }
    if (!window) return;
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace lumenta
