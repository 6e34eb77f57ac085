#include "LumentaApp/QtPlatform/TrayStatusItem.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QPainter>
#include <QPalette>
#include <QSystemTrayIcon>

namespace lumenta {

namespace {

constexpr int kIconSide = 32;
constexpr qreal kHaloOpacity = 0.75;

// Light ink gets a dark halo and dark ink a light one.
QColor haloFor(const QColor& ink) { return ink.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black); }

}  // namespace

TrayStatusItem::TrayStatusItem(QObject* parent) : StatusItem(parent), tray_(new QSystemTrayIcon(this)) {
    // Every press toggles the panel, however quick: a second press soon after
    // the first arrives as a double click.
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::Context ||
            reason == QSystemTrayIcon::DoubleClick) {
            emit pressed();
        }
    });
    qApp->installEventFilter(this);
    setAccessibleName(QStringLiteral("Lumenta"));
}

TrayStatusItem::~TrayStatusItem() {
    if (qApp) qApp->removeEventFilter(this);
}

void TrayStatusItem::show() { tray_->show(); }

QIcon TrayStatusItem::icon() const { return tray_->icon(); }

void TrayStatusItem::appearanceChanged() {
    if (!tray_) return;  // during construction
    tray_->setIcon(renderIcon());
    tray_->setToolTip(toolTip());
}

bool TrayStatusItem::eventFilter(QObject* watched, QEvent* event) {
    if (watched == qApp &&
        (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::ApplicationFontChange)) {
        appearanceChanged();
    }
    return StatusItem::eventFilter(watched, event);
}

// A square icon: the image alone, or with a title the countdown above a small
// image, so the seconds stay readable at tray sizes. The drawing is laid over
// its own halo, one pixel wide all round.
QIcon TrayStatusItem::renderIcon() const {
    const QColor ink = QApplication::palette().color(QPalette::WindowText);
    const QString title = this->title().trimmed();
    const auto draw = [&](const QColor& colour) {
        QImage image(kIconSide, kIconSide, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (title.isEmpty()) {
            paintImage(painter, QRectF(1, 3, kIconSide - 2, kIconSide - 6), colour);
        } else {
            paintImage(painter, QRectF(1, 1, kIconSide - 2, 12), colour);
            QFont font = titleFont(QApplication::font());
            font.setBold(true);
            font.setPixelSize(16);
            painter.setFont(font);
            painter.setPen(colour);
            painter.drawText(QRect(0, 13, kIconSide, kIconSide - 14), Qt::AlignCenter, title);
        }
        return image;
    };
    const QImage halo = draw(haloFor(ink));
    QImage icon(kIconSide, kIconSide, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setOpacity(kHaloOpacity);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx != 0 || dy != 0) painter.drawImage(QPoint(dx, dy), halo);
        }
    }
    painter.setOpacity(1);
    painter.drawImage(QPoint(0, 0), draw(ink));
    painter.end();
    return QIcon(QPixmap::fromImage(icon));
}

}  // namespace lumenta
