// The app's launch as main.cpp runs it, ended at the main window's first
// frame: prints the milliseconds since the launcher started it and the peak
// resident memory (bench/launch-cost.sh).
#include "LumentaApp/QtPlatform/QuitSignals.h"
#include "LumentaApp/Shell/AppWindows.h"
#include "LumentaApp/Shell/LumentaApp.h"
#include "bench/launch/FirstFrame.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    lumenta::QuitSignals::catchEarly();
    QApplication application(argc, argv);
    QApplication::setApplicationName("Lumenta");
    QApplication::setQuitOnLastWindowClosed(false);
    const lumenta::bench::FirstFrame frame([](const QWidget* window) { return lumenta::AppWindows::isMainWindow(window); });
    return lumenta::LumentaApp::run(application);
}
