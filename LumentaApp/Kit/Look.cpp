#include "LumentaApp/Kit/Look.h"

#include "LumentaApp/Kit/Metrics.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumenta {

QColor Look::primary(const QPalette& palette, double opacity) {
    return faded(palette.color(QPalette::WindowText), opacity);
}

QColor Look::tone(const QPalette& palette, Tone tone) {
    switch (tone) {
    case Tone::primary: return primary(palette);
    case Tone::secondary: return primary(palette, metrics::kSecondaryOpacity);
    case Tone::tertiary: return primary(palette, metrics::kTertiaryOpacity);
    }
    return primary(palette);
}

QColor Look::faded(QColor colour, double opacity) {
    if (!(opacity >= 0)) opacity = 0;
    colour.setAlphaF(static_cast<float>(colour.alphaF() * std::min(opacity, 1.0)));
    return colour;
}

QColor Look::blended(const QColor& ink, const QColor& background) {
    const double share = ink.alphaF();
    const auto mix = [share](double top, double bottom) { return top * share + bottom * (1 - share); };
    return QColor::fromRgbF(static_cast<float>(mix(ink.redF(), background.redF())),
                            static_cast<float>(mix(ink.greenF(), background.greenF())),
                            static_cast<float>(mix(ink.blueF(), background.blueF())));
}

QFont Look::font(TextStyle style, QFont::Weight weight) {
    QFont font = QApplication::font();
    int size = metrics::kBodyFont;
    switch (style) {
    case TextStyle::body: size = metrics::kBodyFont; break;
    case TextStyle::callout: size = metrics::kCalloutFont; break;
    case TextStyle::caption: size = metrics::kCaptionFont; break;
    case TextStyle::caption2: size = metrics::kCaption2Font; break;
    case TextStyle::title3: size = metrics::kTitle3Font; break;
    }
    font.setPixelSize(size);
    font.setWeight(weight);
    return font;
}

QPainterPath Look::rounded(const QRectF& rect, double radius) {
    QPainterPath path;
    const double limit = std::min(rect.width(), rect.height()) / 2;
    const double r = std::clamp(radius, 0.0, std::max(limit, 0.0));
    path.addRoundedRect(rect, r, r);
    return path;
}

QPainterPath Look::capsule(const QRectF& rect) {
    return rounded(rect, std::min(rect.width(), rect.height()) / 2);
}

QRectF Look::insideBorder(const QRectF& rect, double penWidth) {
    const double half = penWidth / 2;
    return rect.adjusted(half, half, -half, -half);
}

QRectF Look::pixelAligned(const QPainter& painter, const QRectF& rect) {
    // Only a scale and a shift keep a rectangle a rectangle on the device.
    const QTransform& toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || !toDevice.isInvertible()) return rect;
    const QRectF device = toDevice.mapRect(rect);
    // A repaint covers the device pixels whose edges round from the area's
    // edges (as Qt maps a repainted region to the device).
    const QRectF whole(QPointF(std::round(device.left()), std::round(device.top())),
                       QPointF(std::round(device.right()), std::round(device.bottom())));
    if (!whole.isValid()) return rect;
    return toDevice.inverted().mapRect(whole);
}

void Look::paintSelectableFocus(QPainter& painter, const QRectF& bounds, double radius, const QColor& tint) {
    painter.save();
    painter.setOpacity(1);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(tint, metrics::kFocusRingWidth);
    pen.setDashPattern({metrics::kFocusRingDash, metrics::kFocusRingDash});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const double inset = metrics::kFocusRingInset;
    painter.drawPath(rounded(insideBorder(bounds.adjusted(inset, inset, -inset, -inset), metrics::kFocusRingWidth),
                             std::max(radius - inset, 2.0)));
    painter.restore();
}

}  // namespace lumenta
