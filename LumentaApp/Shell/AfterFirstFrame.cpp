#include "LumentaApp/Shell/AfterFirstFrame.h"

#include <QEvent>
#include <QTimer>
#include <QWindow>
#include <QWidget>

namespace lumenta {

void AfterFirstFrame::run(QWidget& window, std::function<void()> work) {
    // Owned by the window: gone with it, the work unrun.
    new AfterFirstFrame(window, std::move(work));
}

AfterFirstFrame::AfterFirstFrame(QWidget& window, std::function<void()> work)
    : QObject(&window), window_(&window), work_(std::move(work)) {
    // Not shown, or shown and already painted: nothing to wait for.
    if (!window.isVisible() || (window.windowHandle() && window.windowHandle()->isExposed())) {
        finishSoon();
        return;
    }
    // The window paints itself first, then its children, and the frame is
    // flushed before the event loop turns again.
    window.installEventFilter(this);
    QTimer::singleShot(kLongestWaitMs, this, [this] { finish(); });
}

bool AfterFirstFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && (event->type() == QEvent::Paint || event->type() == QEvent::Hide)) finishSoon();
    return QObject::eventFilter(watched, event);
}

void AfterFirstFrame::finishSoon() {
    if (scheduled_) return;
    scheduled_ = true;
    if (window_) window_->removeEventFilter(this);
    QMetaObject::invokeMethod(this, [this] { finish(); }, Qt::QueuedConnection);
}

void AfterFirstFrame::finish() {
    if (!work_) return;
    if (window_) window_->removeEventFilter(this);
    const std::function<void()> work = std::move(work_);
    work_ = nullptr;
    deleteLater();
    work();
}

}  // namespace lumenta
