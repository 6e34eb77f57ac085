#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

namespace lumenta::bench {

// Milliseconds from LUMENTA_LAUNCH_T0 (the launcher's wall clock in ns, taken
// just before it started this process) to now; from this call's own clock
// when the variable is missing.
inline double msSinceLaunch() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long ns = static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
    const char* start = std::getenv("LUMENTA_LAUNCH_T0");
    return start ? static_cast<double>(ns - std::atoll(start)) / 1e6 : 0.0;
}

// Prints "<ms since launch> <peak RSS in KiB>" and ends the process at once,
// without its shutdown (which is not part of a launch).
[[noreturn]] inline void reportAndExit() {
    const double ms = msSinceLaunch();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%.3f %ld\n", ms, usage.ru_maxrss);
    std::fflush(stdout);
    std::_Exit(0);
}

// What the window's screen shows of it now (what was last flushed, not a new
// rendering), saved as a PNG.
inline void saveShown(QWidget* window, const QString& path) {
    if (window->screen()) window->screen()->grabWindow(window->winId()).save(path);
}

// Waits for the first paint of a window `isWindow` accepts, and reports once
// that frame is over (the turn of the event loop after the paint). With
// LUMENTA_LAUNCH_SHOT=<prefix> it saves that frame as <prefix>-first.png
// instead, and the window a second later as <prefix>-settled.png, then ends.
class FirstFrame final : public QObject {
public:
    explicit FirstFrame(std::function<bool(const QWidget*)> isWindow) : isWindow_(std::move(isWindow)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!painted_ && event->type() == QEvent::Paint && watched->isWidgetType() &&
            isWindow_(static_cast<QWidget*>(watched)->window())) {
            painted_ = true;
            QWidget* window = static_cast<QWidget*>(watched)->window();
            const QString shot = qEnvironmentVariable("LUMENTA_LAUNCH_SHOT");
            if (shot.isEmpty()) {
                QTimer::singleShot(0, this, [] { reportAndExit(); });
            } else {
                QTimer::singleShot(0, this, [window, shot] { saveShown(window, shot + QStringLiteral("-first.png")); });
                QTimer::singleShot(1000, this, [window, shot] {
                    saveShown(window, shot + QStringLiteral("-settled.png"));
                    std::_Exit(0);
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool(const QWidget*)> isWindow_;
    bool painted_ = false;
};

}  // namespace lumenta::bench
