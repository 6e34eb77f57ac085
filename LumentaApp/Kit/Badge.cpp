/*
 * Paints a short text on a capsule in its tint, sized to the text plus padding. setText and
 * setTint repaint only on a real change. setText also asks for a new layout only when the size
 * hint changed. The accessible name follows the text.
 */
#include "LumentaApp/Kit/Badge.h"

#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"

#include <QFontMetrics>
#include <QPainter>

namespace lumenta {

Badge::Badge(const QString& text, const QColor& tint, QWidget* parent) : QWidget(parent), text_(text), tint_(tint) {
    setFont(Look::font(Look::TextStyle::caption, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text_);
}

void Badge::setText(const QString& text) {
    if (text_ == text) return;
    const QSize before = sizeHint();
    text_ = text;
    setAccessibleName(text_);
    if (sizeHint() != before) updateGeometry();
    update();
}

void Badge::setTint(const QColor& tint) {
    if (tint_ == tint) return;
    tint_ = tint;
    update();
}

QSize Badge::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text_) + 2 * metrics::kBadgePaddingX,
            metrics.height() + 2 * metrics::kBadgePaddingY};
}

void Badge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSize natural = sizeHint();
    // The capsule keeps its natural height, centred vertically, and starts at the left edge. It
    // narrows to the widget's width when squeezed, and the text centres within it.
    const QRectF box(0, (height() - natural.height()) / 2.0, std::min(width(), natural.width()), natural.height());
    // The fill is the tint faded to the badge opacity, and the text uses the full tint.
    painter.fillPath(Look::capsule(box), Look::faded(tint_, metrics::kBadgeFillOpacity));
    painter.setPen(tint_);
    painter.setFont(font());
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, text_);
}

}  // namespace lumenta
