#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

#include <cstdint>

namespace lumenta {

// Follows whether the window system blends translucent windows. Under X11 a
// compositing manager owns the _NET_WM_CM_S<screen> selection; the watch asks
// the X server to tell it (XFixes) when that selection's owner changes or goes,
// so it hears a compositing manager start or stop without polling. Where there
// is no X11 connection, windows are always blended. Main thread only.
class WindowCompositingWatch final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit WindowCompositingWatch(QObject* parent = nullptr);
    ~WindowCompositingWatch() override;

    // Asked of the X server when the watch cannot follow the selection.
    bool isActive() const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void changed(bool active);

private:
    void setActive(bool active);

    bool following_ = false;
    bool active_ = true;
    uint32_t selection_ = 0;
    uint32_t root_ = 0;
    uint8_t firstEvent_ = 0;
};

}  // namespace lumenta
