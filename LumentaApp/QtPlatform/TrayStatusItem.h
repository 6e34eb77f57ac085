#pragma once

#include "LumentaApp/QtPlatform/StatusItem.h"

#include <QIcon>

class QSystemTrayIcon;

namespace lumenta {

// The status item as a system-tray icon, where the desktop has a tray. A tray
// icon has no title, so the title is painted into the icon; it has no known
// place either, so the panel goes under the cursor. The tray's bar may be
// light or dark whatever the app's palette says, so the drawing carries a
// contrasting halo; it is drawn again whenever the palette or font changes.
class TrayStatusItem final : public StatusItem {
    Q_OBJECT
public:
    explicit TrayStatusItem(QObject* parent = nullptr);
    ~TrayStatusItem() override;

    std::optional<QRect> geometry() const override { return std::nullopt; }
    void show() override;
    // The icon as it is shown, for pictures.
    QIcon icon() const;

protected:
    void appearanceChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QIcon renderIcon() const;
    QSystemTrayIcon* tray_ = nullptr;
};

}  // namespace lumenta
