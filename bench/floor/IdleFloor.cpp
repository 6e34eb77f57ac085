// The floor for bench/idle-cost.sh: a plain Qt Widgets window of the main
// window's size that does nothing at all, or with "--tick" wakes once a second
// to do nothing (the cost of a one-second timer alone).
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.resize(1040, 760);
    window.show();
    QTimer tick;
    if (QApplication::arguments().contains(QStringLiteral("--tick"))) {
        QObject::connect(&tick, &QTimer::timeout, [] {});
        tick.start(1000);
    }
    return application.exec();
}
