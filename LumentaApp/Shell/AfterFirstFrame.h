#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace lumenta {

// Holds back work a window's first frame does not need until that frame is on
// screen: the work runs in the turn of the event loop after the window first
// paints (the frame then flushed), so the person sees the window sooner. A
// window that is not shown, is hidden before it paints, or does not paint
// within kLongestWaitMs does not hold the work longer: it runs then. It runs
// once, and not at all if the window goes first.
class AfterFirstFrame final : public QObject {
    Q_OBJECT
public:
    static constexpr int kLongestWaitMs = 1000;

    static void run(QWidget& window, std::function<void()> work);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AfterFirstFrame(QWidget& window, std::function<void()> work);
    // Runs the work at the next turn of the event loop.
    void finishSoon();
    void finish();

    QPointer<QWidget> window_;
    std::function<void()> work_;
    bool scheduled_ = false;
};

}  // namespace lumenta
