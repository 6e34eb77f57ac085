/*
 * Holds the state that every status item shows and passes each change to the concrete item through
 * appearanceChanged, which every setter calls after storing its value. paintImage and titleFont
 * give subclasses a shared way to draw the image and title. makeForDesktop picks the tray item
 * when a system tray exists and the simulated window otherwise.
 */
#include "LumentaApp/QtPlatform/StatusItem.h"

#include "LumentaApp/QtPlatform/SimulatedStatusItem.h"
#include "LumentaApp/QtPlatform/StatusIcon.h"
#include "LumentaApp/QtPlatform/TrayStatusItem.h"

#include <QFontDatabase>
#include <QSystemTrayIcon>

namespace lumenta {

StatusItem::StatusItem(QObject* parent) : QObject(parent) {}

void StatusItem::apply(const StatusItemAppearance& appearance) {
    image_ = appearance.image;
    imageDescription_ = appearance.imageDescription;
    title_ = appearance.title;
    toolTip_ = appearance.toolTip;
    monospacedDigits_ = appearance.monospacedDigits;
    appearanceChanged();
}

void StatusItem::setAccessibleName(const QString& name) {
    accessibleName_ = name;
    appearanceChanged();
}

void StatusItem::setHighlighted(bool highlighted) {
    if (highlighted_ == highlighted) return;
    highlighted_ = highlighted;
    appearanceChanged();
}

void StatusItem::setImagePainter(ImagePainter painter) {
    painter_ = std::move(painter);
    appearanceChanged();
}

void StatusItem::paintImage(QPainter& painter, const QRectF& target, const QColor& color) const {
    // A painter set with setImagePainter handles every image kind; without one, any kind other
    // than appIcon draws the clock.
    if (painter_) return painter_(painter, target, image_, color);
    if (image_ == StatusItemImage::appIcon)
        StatusIcon::paint(painter, target, color);
    else
        StatusIcon::paintPendingClock(painter, target, color);
}

QFont StatusItem::titleFont(const QFont& base) const {
    QFont font = base;
    if (monospacedDigits_) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // A pixel-sized base font reports no point size, so the size is copied in whichever unit
        // the base uses.
        if (base.pixelSize() > 0) {
            font.setPixelSize(base.pixelSize());
        } else {
            font.setPointSizeF(base.pointSizeF());
        }
    }
    font.setWeight(QFont::Medium);
    return font;
}

std::unique_ptr<StatusItem> StatusItem::makeForDesktop() {
    if (QSystemTrayIcon::isSystemTrayAvailable()) return std::make_unique<TrayStatusItem>();
    return std::make_unique<SimulatedStatusItem>();
}

}  // namespace lumenta
