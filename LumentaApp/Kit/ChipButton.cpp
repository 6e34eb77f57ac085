/*
 * Draws a selectable kit button as a rounded chip whose size and painted title both come from the
 * font for the current text style. sizeHint, minimumSizeHint and paintEvent all read that font
 * through titleFont, so setTextStyle must ask for a new layout as well as a repaint.
 */
#include "LumentaApp/Kit/ChipButton.h"

#include "LumentaApp/Kit/FittingText.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"

#include <QFontMetrics>
#include <QPainter>

namespace lumenta {

ChipButton::ChipButton(const QString& title, QWidget* parent) : KitButton(ButtonStyle::Kind::selectable, parent) {
    setText(title);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ChipButton::setTextStyle(Look::TextStyle style) {
    // Setting the same style again returns early, so it triggers no relayout.
    if (style == textStyle_) return;
    textStyle_ = style;
    // Both size hints measure with titleFont, so the layout must ask for them again.
    updateGeometry();
    update();
}

QFont ChipButton::titleFont() const { return Look::font(textStyle_, QFont::Medium); }

QSize ChipButton::sizeHint() const {
    const QFontMetrics metrics(titleFont());
    return {metrics.horizontalAdvance(text()) + 2 * metrics::kChipInsetX, metrics.height() + 2 * metrics::kChipInsetY};
}

QSize ChipButton::minimumSizeHint() const {
    const QFontMetrics metrics(titleFont());
    // The minimum is two "M" advances plus the insets rather than the title's width, so a narrow
    // cell can squeeze the chip and FittingText fits the title into what remains.
    return {metrics.horizontalAdvance(QStringLiteral("MM")) + 2 * metrics::kChipInsetX,
            metrics.height() + 2 * metrics::kChipInsetY};
}

void ChipButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPainterPath shape = Look::rounded(QRectF(rect()), metrics::kChipRadius);
    paintBackground(painter, shape, metrics::kChipRadius);
    painter.setPen(Look::primary(palette()));
    FittingText::paint(painter, rect().adjusted(metrics::kChipInsetX, metrics::kChipInsetY, -metrics::kChipInsetX,
                                                -metrics::kChipInsetY),
                       titleFont(), text(), Qt::AlignCenter);
    // The focus mark is painted last so it lies over both the background and the title.
    paintSelectableFocus(painter, QRectF(rect()), metrics::kChipRadius);
}

}  // namespace lumenta
