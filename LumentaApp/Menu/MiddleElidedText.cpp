#include "LumentaApp/Menu/MiddleElidedText.h"

#include "LumentaApp/Kit/ShownText.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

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

namespace {

// How far `text` reaches when drawn from 0: its advance, or the last glyph's
// ink where that stands out beyond it (a bold face's overhang).
qreal reach(const QFontMetricsF& metrics, const QString& text) {
    return std::max(metrics.horizontalAdvance(text), metrics.boundingRect(text).right());
}

}  // namespace

QString MiddleElidedText::elided(const QString& whole, const QFont& font, int width) {
    const QString text = ShownText::cut(whole);
    const QFontMetricsF metrics(font);
    if (reach(metrics, text) <= width) return text;
    // Qt measures the two ends one glyph at a time; drawn together around the
    // "…" they can reach further (kerning, overhang). Cut again with that much
    // less room until what is drawn fits.
    qreal room = width;
    while (room > 0) {
        const QString shown = metrics.elidedText(text, Qt::ElideMiddle, room);
        const qreal over = reach(metrics, shown) - width;
        if (over <= 0) return shown;
        room -= std::max<qreal>(over, 1);
    }
    return {};
}

QSize MiddleElidedText::sizeHint() const {
    return {static_cast<int>(std::ceil(reach(QFontMetricsF(font()), ShownText::cut(text_)))),
            QFontMetrics(font()).height()};
}

QSize MiddleElidedText::minimumSizeHint() const { return {0, QFontMetrics(font()).height()}; }

void MiddleElidedText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Look::tone(palette(), tone_));
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignLeading | Qt::AlignVCenter, shownText());
}

}  // namespace lumenta
