#pragma once

#include "LumentaApp/QtPlatform/StatusItem.h"

#include <QIcon>

#include <memory>

class QSystemTrayIcon;

namespace lumenta {

// The status item as a system-tray icon, where the desktop has a tray. A tray
// icon has no title, so the title is painted into the icon; it has no known
// place either, so the panel goes under the cursor.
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

private:
    QIcon renderIcon() const;
    std::unique_ptr<QSystemTrayIcon> tray_;
};

}  // namespace lumenta
