#include "LumentaApp/State/EventLoopSlice.h"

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
}

MainLoopSlice eventLoopSlice() {
    return [](double seconds) { runEventLoopSlice(seconds); };
}

}  // namespace lumenta
