// The Lumenta menu-bar app.
#include "LumentaApp/Shell/LumentaApp.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Lumenta");
    QApplication::setQuitOnLastWindowClosed(false);
    return lumenta::LumentaApp::run(application);
}
