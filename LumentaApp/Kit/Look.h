#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPalette>
#include <QRectF>

class QPainter;

namespace lumenta {

// Text tones and fonts shared by the kit, all relative to the current palette
// so one drawing works in light and dark appearances.
class Look {
public:
    enum class Tone { primary, secondary, tertiary };
    enum class TextStyle { body, callout, caption, caption2, title3 };

    // The foreground colour (window text) at the given opacity.
    static QColor primary(const QPalette& palette, double opacity = 1.0);
    static QColor tone(const QPalette& palette, Tone tone);
    // `colour` with its alpha multiplied by `opacity`.
    static QColor faded(QColor colour, double opacity);
    // `ink` (with its alpha) laid over an opaque `background`: the opaque colour seen.
    static QColor blended(const QColor& ink, const QColor& background);

    static QFont font(TextStyle style, QFont::Weight weight = QFont::Normal);

    // A rounded rectangle; a radius of half the shorter side gives a capsule.
    static QPainterPath rounded(const QRectF& rect, double radius);
    static QPainterPath capsule(const QRectF& rect);
    // `rect` inset by half the pen width, for a border drawn inside the edge.
    static QRectF insideBorder(const QRectF& rect, double penWidth);
    // `rect` with its edges moved to the device pixels the painter's device
    // repaints for it. At a fractional scale a logical edge falls inside a
    // device pixel that belongs to the neighbouring area; an antialiased shape
    // drawn up to that edge would tint the pixel, and a later repaint of the
    // area alone would leave the tint behind.
    static QRectF pixelAligned(const QPainter& painter, const QRectF& rect);
    // The keyboard-focus ring of a selectable shape (a tile, a chip): dashed and
    // inside the shape's edge, so it never reads as the solid border of a selection.
    static void paintSelectableFocus(QPainter& painter, const QRectF& bounds, double radius, const QColor& tint);
};

}  // namespace lumenta
