// The Lumenta menu-bar app.
#include "LumentaApp/QtPlatform/QuitSignals.h"
#include "LumentaApp/Shell/LumentaApp.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Before anything else: a quit signal during the launch ends it in order.
    lumenta::QuitSignals::catchEarly();
    QApplication application(argc, argv);
    QApplication::setApplicationName("Lumenta");
    QApplication::setQuitOnLastWindowClosed(false);
    return lumenta::LumentaApp::run(application);
}
