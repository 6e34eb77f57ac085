#include "LumentaApp/State/EventLoopSlice.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cmath>

namespace lumenta {

void runEventLoopSlice(double seconds) {
    if (!(seconds > 0)) return;
    const double step = std::fmin(seconds, kSettlingStep);
    const int milliseconds = static_cast<int>(std::lround(step * 1000.0));
    if (milliseconds <= 0) return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(milliseconds);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // A quit asked for during a change (a quit signal) ends every event loop
    // and keeps new ones from running: the step would end at once, and the
    // change's settle checks fail although the system completes the change
    // (applied, yet reported failed, its recovery record left for the next
    // launch). The step lasts its time all the same.
    while (timer.isActive()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
}

MainLoopSlice eventLoopSlice() {
    return [](double seconds) { runEventLoopSlice(seconds); };
}

}  // namespace lumenta
