#include "LumentaApp/QtPlatform/TrayStatusItem.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPalette>
#include <QSystemTrayIcon>

namespace lumenta {

namespace {

// The sizes a tray may ask for; each is drawn at its own size, since a
// drawing scaled down to a tray's cell loses its hairlines and digits.
constexpr int kIconSides[] = {16, 22, 24, 32, 48, 64};
constexpr qreal kHaloOpacity = 0.75;

// Light ink gets a dark halo and dark ink a light one.
QColor haloFor(const QColor& ink) { return ink.lightness() < 128 ? QColor(Qt::white) : QColor(Qt::black); }

// The largest pixel size, at most `largest`, at which the text fits the width.
int fittingPixelSize(QFont font, const QString& text, qreal width, int largest) {
    constexpr int kSmallest = 6;
    for (int size = largest; size > kSmallest; --size) {
        font.setPixelSize(size);
        if (QFontMetricsF(font).horizontalAdvance(text) <= width) return size;
    }
    return kSmallest;
}

}  // namespace

TrayStatusItem::TrayStatusItem(QObject* parent) : TrayStatusItem(FrameSource(), parent) {}

TrayStatusItem::TrayStatusItem(FrameSource frame, QObject* parent)
    : StatusItem(parent), tray_(new QSystemTrayIcon(this)), frame_(std::move(frame)) {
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

std::optional<QRect> TrayStatusItem::geometry() const {
    const QRect frame = frame_ ? frame_() : tray_->geometry();
    if (frame.isEmpty()) return std::nullopt;
    return frame;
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

QIcon TrayStatusItem::renderIcon() const {
    QIcon icon;
    for (const int side : kIconSides) icon.addPixmap(QPixmap::fromImage(renderImage(side)));
    return icon;
}

// A square icon: the image alone, or with a title the countdown under a small
// image, its digits as large as the width allows, so the seconds stay
// readable at tray sizes. The drawing is laid over its own halo, one pixel
// wide all round.
QImage TrayStatusItem::renderImage(int side) const {
    const QColor ink = QApplication::palette().color(QPalette::WindowText);
    const QString title = this->title().trimmed();
    const qreal unit = side / 32.0;
    QFont font = titleFont(QApplication::font());
    font.setBold(true);
    if (!title.isEmpty()) font.setPixelSize(fittingPixelSize(font, title, side - 2, side / 2));
    const auto draw = [&](const QColor& colour) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        if (title.isEmpty()) {
            paintImage(painter, QRectF(1, 3 * unit, side - 2, side - 6 * unit), colour);
        } else {
            paintImage(painter, QRectF(1, 1, side - 2, 12 * unit), colour);
            painter.setFont(font);
            painter.setPen(colour);
            painter.drawText(QRectF(0, 13 * unit, side, side - 14 * unit), Qt::AlignCenter, title);
        }
        return image;
    };
    const QImage halo = draw(haloFor(ink));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setOpacity(kHaloOpacity);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            if (dx != 0 || dy != 0) painter.drawImage(QPoint(dx, dy), halo);
        }
    }
    painter.setOpacity(1);
    painter.drawImage(QPoint(0, 0), draw(ink));
    painter.end();
    return image;
}

}  // namespace lumenta
