// The floor for bench/idle-cost.sh: a plain Qt Widgets window of the main
// window's size that does nothing at all.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.resize(1040, 760);
    window.show();
    return application.exec();
}
