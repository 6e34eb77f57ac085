#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSize>

class QPainter;

namespace lumenta {

// The status item's image: a small monochrome screen on a stand, drawn in one
// colour like a menu-bar template image.
namespace StatusIcon {

inline constexpr QSize kSize{18, 16};
inline constexpr const char* kAccessibleDescription = "Lumenta";

// Draws the icon scaled into `target` (18 × 16 units) in `color`.
void paint(QPainter& painter, const QRectF& target, const QColor& color);
// Draws the stand-in for the pending-change symbol (a clock with a turning arrow)
// into `target`, for when no symbol painter is given.
void paintPendingClock(QPainter& painter, const QRectF& target, const QColor& color);
// The icon as an image of 18 × 16 points at the given pixel ratio, transparent around the ink.
QImage image(const QColor& color, qreal devicePixelRatio = 1.0);

}  // namespace StatusIcon

}  // namespace lumenta
