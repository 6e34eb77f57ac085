#include "LumentaApp/QtPlatform/TrayStatusItem.h"

#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QSystemTrayIcon>

namespace lumenta {

namespace {

constexpr int kIconSide = 32;

}  // namespace

TrayStatusItem::TrayStatusItem(QObject* parent) : StatusItem(parent), tray_(std::make_unique<QSystemTrayIcon>()) {
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context) emit pressed();
    });
    setAccessibleName(QStringLiteral("Lumenta"));
}

TrayStatusItem::~TrayStatusItem() = default;

void TrayStatusItem::show() { tray_->show(); }

QIcon TrayStatusItem::icon() const { return tray_->icon(); }

void TrayStatusItem::appearanceChanged() {
    if (!tray_) return;  // during construction
    tray_->setIcon(renderIcon());
    tray_->setToolTip(toolTip());
}

// A square icon: the image alone, or with a title the countdown above a small
// image, so the seconds stay readable at tray sizes.
QIcon TrayStatusItem::renderIcon() const {
    QImage image(kIconSide, kIconSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = QApplication::palette().color(QPalette::WindowText);
    const QString title = this->title().trimmed();
    if (title.isEmpty()) {
        paintImage(painter, QRectF(0, 2, kIconSide, kIconSide - 4), ink);
    } else {
        paintImage(painter, QRectF(0, 0, kIconSide, 13), ink);
        QFont font = QApplication::font();
        font.setBold(true);
        font.setPixelSize(17);
        painter.setFont(font);
        painter.setPen(ink);
        painter.drawText(QRect(0, 13, kIconSide, kIconSide - 13), Qt::AlignCenter, title);
    }
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

}  // namespace lumenta
