#pragma once

#include <QMetaObject>
#include <QObject>

namespace lumenta {

// Tells when the user turned to another application while the panel is open:
// the app stopped being active, or the focus left all of our windows. Moving
// between our own windows (the panel, the main window) does not count. Watches
// only between start() and stop().
class OutsideClickMonitor final : public QObject {
    Q_OBJECT
public:
    explicit OutsideClickMonitor(QObject* parent = nullptr);
    ~OutsideClickMonitor() override;

    void start();
    void stop();
    bool isRunning() const { return running_; }

    // What a click in another application does, for tests.
    void simulateOutsideClick();

signals:
    void clickedOutside();

private:
    bool running_ = false;
    QMetaObject::Connection stateConnection_;
    QMetaObject::Connection focusConnection_;
};

}  // namespace lumenta
