#pragma once

#include "LumentaApp/QtPlatform/StatusItem.h"

#include <QIcon>
#include <QImage>

#include <functional>

class QSystemTrayIcon;

namespace lumenta {

// The status item as a system-tray icon, where the desktop has a tray. A tray
// icon has no title, so the title is painted into the icon, at each size a
// tray may ask for. Its frame is the one the tray reports (an XEmbed tray
// does; others may report none, and then the panel goes under the cursor).
// The tray's bar may be light or dark whatever the app's palette says, so the
// drawing carries a contrasting halo; it is drawn again whenever the palette
// or font changes.
class TrayStatusItem final : public StatusItem {
    Q_OBJECT
public:
    // Where the tray shows the icon, in screen coordinates; empty when unknown.
    using FrameSource = std::function<QRect()>;

    explicit TrayStatusItem(QObject* parent = nullptr);
    // With a stand-in for the tray's report of the icon's frame (for tests).
    explicit TrayStatusItem(FrameSource frame, QObject* parent = nullptr);
    ~TrayStatusItem() override;

    std::optional<QRect> geometry() const override;
    void show() override;
    // The icon as it is shown, for pictures.
    QIcon icon() const;

protected:
    void appearanceChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QIcon renderIcon() const;
    QImage renderImage(int side) const;
    QSystemTrayIcon* tray_ = nullptr;
    FrameSource frame_;
};

}  // namespace lumenta
