/*
 * Draws the app's one-colour icons with QPainter in a small unit space, which mapInto scales into
 * any target rectangle, keeping the aspect and centring the result. paint draws a screen on a
 * stand in 18 × 16 units, paintPendingClock draws a clock with a circular arrow in 16 × 16 units,
 * and image renders paint into a transparent raster at a given pixel ratio. Each drawing function
 * saves and restores the painter, so the caller's transform and pen are left as they were.
 */
#include "LumentaApp/QtPlatform/StatusIcon.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace lumenta::StatusIcon {

namespace {

// Maps the 18 × 16 drawing space onto the target, keeping the aspect.
void mapInto(QPainter& painter, const QRectF& target, qreal width, qreal height) {
    const qreal scale = std::min(target.width() / width, target.height() / height);
    // For a 36 × 16 target the scale is min(2, 1) = 1, and the 18 × 16 drawing is shifted 9 units
    // right so it sits in the middle.
    painter.translate(target.center().x() - width * scale / 2, target.center().y() - height * scale / 2);
    painter.scale(scale, scale);
}

}  // namespace

void paint(QPainter& painter, const QRectF& target, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    mapInto(painter, target, kSize.width(), kSize.height());

    // Drawn with y downwards: the screen, its lit part, then the stand under it.
    QPen pen(color, 1.5);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath screen;
    screen.addRoundedRect(QRectF(1.5, 1.5, 15, 10), 2, 2);
    painter.drawPath(screen);

    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    QPainterPath lit;
    lit.addRoundedRect(QRectF(3.5, 3.5, 5.5, 6), 0.8, 0.8);
    painter.drawPath(lit);

    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(6, 14.75), QPointF(12, 14.75));
    painter.restore();
}

void paintPendingClock(QPainter& painter, const QRectF& target, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    mapInto(painter, target, 16, 16);
    QPen pen(color, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // An open circle turning anticlockwise, with its arrow head at the gap.
    const QRectF ring(2, 2, 12, 12);
    // Angles are in sixteenths of a degree: the arc starts at 110° and sweeps 300°, leaving a 60°
    // gap.
    painter.drawArc(ring, 110 * 16, 300 * 16);
    const qreal angle = 110 * M_PI / 180;
    const QPointF tip(8 + 6 * std::cos(angle), 8 - 6 * std::sin(angle));
    painter.drawLine(tip, tip + QPointF(-2.6, -0.4));
    painter.drawLine(tip, tip + QPointF(0.4, 2.4));
    // The hands.
    painter.drawLine(QPointF(8, 8), QPointF(8, 5));
    painter.drawLine(QPointF(8, 8), QPointF(10.2, 9.4));
    painter.restore();
}

QImage image(const QColor& color, qreal devicePixelRatio) {
    // The size rounds up, so a ratio of 1.5 gives a 27 × 24 pixel image whose logical size of 18 ×
    // 16 matches kSize.
    const qreal ratio = devicePixelRatio > 0 && devicePixelRatio <= 16 ? devicePixelRatio : 1.0;  // NaN and absurd ratios: 1
    QImage result(QSize(static_cast<int>(std::ceil(kSize.width() * ratio)), static_cast<int>(std::ceil(kSize.height() * ratio))),
                  QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(ratio);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(kSize)), color);
    return result;
}

}  // namespace lumenta::StatusIcon
