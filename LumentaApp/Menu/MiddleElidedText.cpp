#include "LumentaApp/Menu/MiddleElidedText.h"

#include <QFontMetrics>
#include <QPainter>

namespace lumenta {

MiddleElidedText::MiddleElidedText(const QString& text, QWidget* parent) : QWidget(parent), text_(text) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Read out whole, however it is cut on screen.
    setAccessibleName(text_);
}

void MiddleElidedText::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text_);
    updateGeometry();
    update();
}

void MiddleElidedText::setTextFont(const QFont& font) {
    setFont(font);
    updateGeometry();
}

void MiddleElidedText::setTone(Look::Tone tone) {
    if (tone_ == tone) return;
    tone_ = tone;
    update();
}

QString MiddleElidedText::elided(const QString& text, const QFont& font, int width) {
    return QFontMetrics(font).elidedText(text, Qt::ElideMiddle, std::max(width, 0));
}

QSize MiddleElidedText::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text_), metrics.height()};
}

QSize MiddleElidedText::minimumSizeHint() const { return {0, QFontMetrics(font()).height()}; }

void MiddleElidedText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Look::tone(palette(), tone_));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeading | Qt::AlignVCenter, shownText());
}

}  // namespace lumenta
