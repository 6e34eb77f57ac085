// The Lumenta menu-bar app.
#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("Lumenta");
    QApplication::setQuitOnLastWindowClosed(false);
    return 0;
}
