// The floors of bench/launch-cost.sh, ended as the probe of the app is:
// "window", a plain Qt main window of the app's size to its first frame;
// "text", the same with a menu bar and a line of text (so a font is loaded, as
// any window with words needs); "bare", a QApplication made and nothing shown.
#include "bench/launch/FirstFrame.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

#include <cstring>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "bare") == 0) lumenta::bench::reportAndExit();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor"));
    if (argc > 1 && std::strcmp(argv[1], "text") == 0) {
        window.menuBar()->addMenu(QStringLiteral("File"))->addAction(QStringLiteral("Quit"));
        window.setCentralWidget(new QLabel(QStringLiteral("A plain Qt main window")));
    } else {
        window.setCentralWidget(new QWidget);
    }
    window.resize(1040, 760);
    const lumenta::bench::FirstFrame frame([&window](const QWidget* shown) { return shown == &window; });
    window.show();
    return application.exec();
}
