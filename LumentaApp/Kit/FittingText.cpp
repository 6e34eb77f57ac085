#include "LumentaApp/Kit/FittingText.h"

#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"
#include "LumentaApp/Kit/ShownText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace lumenta {

FittingText::FittingText(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(text_);
}

void FittingText::setText(const QString& text) {
    if (text_ == text) return;
    const QSize before = sizeHint();
    text_ = text;
    setAccessibleName(text_);
    // A text of the same width (a countdown's next second) needs no new layout.
    if (sizeHint() != before) updateGeometry();
    update();
}

void FittingText::setTextFont(const QFont& font) {
    // A font that changes anything reaches changeEvent, which lays out and repaints.
    setFont(font);
}

void FittingText::setAlignment(Qt::Alignment alignment) {
    if (alignment_ == alignment) return;
    alignment_ = alignment;
    update();
}

void FittingText::setColour(const QColor& colour) {
    if (colour_ == colour) return;
    colour_ = colour;
    update();
}

FittingText::Fit FittingText::fit(const QFont& font, const QString& whole, int width) {
    const QString text = ShownText::cut(whole);
    const double room = std::max(width, 0);
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural <= room) return {font, text, 1.0};

    QFont smaller = font;
    double scale = std::max(metrics::kMinimumTextScale, natural > 0 ? room / natural : 1.0);
    if (font.pixelSize() > 0) {
        // Pixel fonts shrink in whole pixels, never below 80 %.
        const int base = font.pixelSize();
        const int least = static_cast<int>(std::ceil(base * metrics::kMinimumTextScale));
        int size = base - 1;
        for (; size > least; --size) {
            smaller.setPixelSize(size);
            if (QFontMetricsF(smaller).horizontalAdvance(text) <= room) break;
        }
        smaller.setPixelSize(std::max(size, least));
        scale = static_cast<double>(smaller.pixelSize()) / base;
    } else {
        smaller.setPointSizeF(font.pointSizeF() * scale);
    }
    const QFontMetricsF metrics(smaller);
    if (metrics.horizontalAdvance(text) <= room) return {smaller, text, scale};
    return {smaller, metrics.elidedText(text, Qt::ElideRight, room), scale};
}

void FittingText::paint(QPainter& painter, const QRect& rect, const QFont& font, const QString& text,
                        Qt::Alignment alignment) {
    const Fit fitted = fit(font, text, rect.width());
    painter.save();
    painter.setFont(fitted.font);
    painter.drawText(rect, int(alignment | Qt::TextSingleLine), fitted.text);
    painter.restore();
}

QSize FittingText::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(ShownText::cut(text_)) + 1, metrics.height()};
}

QSize FittingText::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QStringLiteral("M…")), metrics.height()};
}

void FittingText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor colour = colour_.value_or(Look::primary(palette()));
    if (!isEnabled()) colour = Look::faded(colour, 0.5);
    painter.setPen(colour);
    paint(painter, rect(), font(), text_, alignment_);
}

}  // namespace lumenta
