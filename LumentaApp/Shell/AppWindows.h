#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace lumenta {

class ActivationPolicy;
class Defaults;

// Brings the main window forward from anywhere (the "Settings…" command, the
// panel's items, the snapshot run). The shell installs what it needs once.
class AppWindows {
public:
    struct Context {
        ActivationPolicy* policy = nullptr;
        Defaults* defaults = nullptr;
        // Makes the main window again when there is none (the Window menu's "Lumenta" entry).
        std::function<void()> reopenMain;
    };

    // The identifier of the main window; a window is the main window when its
    // identifier (object name) begins with it.
    static constexpr const char* kMainIdentifier = "main";

    static void install(Context context);
    static void uninstall();
    static const Context& context();

    static bool isMainWindow(const QObject* object);
    // The first top-level main window, shown or not; null when there is none.
    static QWidget* mainWindow();
    static bool isMainWindowVisible();

    // The policy becomes regular, the app is activated and the main window is
    // shown in front as the key window (made again first when there is none).
    static void openMain();
};

}  // namespace lumenta
