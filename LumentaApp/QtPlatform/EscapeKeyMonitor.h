#pragma once

#include <QObject>

#include <functional>

namespace lumenta {

// Watches every key press of the app for Escape while it runs. The handler
// decides: true consumes the key (it acted on it), false passes it on to the
// focused widget unchanged. It may be asked again for the same key press as
// the key travels up to the widget's parents, so it must not act when it passes.
class EscapeKeyMonitor final : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool()>;

    explicit EscapeKeyMonitor(Handler handler, QObject* parent = nullptr);
    ~EscapeKeyMonitor() override;

    void start();
    void stop();
    bool isRunning() const { return running_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler handler_;
    bool running_ = false;
};

}  // namespace lumenta
