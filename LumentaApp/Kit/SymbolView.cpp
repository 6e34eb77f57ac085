/*
 * A fixed-size widget that paints one named symbol centred in its area, via SymbolPainter. Each
 * setter returns early when nothing changes; otherwise it schedules a repaint, and the size also
 * triggers a new layout. The colour is either an explicit override or a tone looked up in the
 * palette at paint time, and it is faded when the widget is disabled.
 */
#include "LumentaApp/Kit/SymbolView.h"

#include "LumentaApp/Kit/SymbolPainter.h"

#include <QPainter>

#include <algorithm>

namespace lumenta {

SymbolView::SymbolView(const QString& symbol, int size, QWidget* parent) : QWidget(parent) {
    setSymbol(symbol);
    setSymbolSize(size);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolView::setSymbol(const QString& symbol) {
    if (symbol_ == symbol) return;
    symbol_ = symbol;
    update();
}

void SymbolView::setSymbolSize(int size) {
    // Clamped to 1 … 512; the size also drives the size hint, hence updateGeometry.
    size = std::clamp(size, 1, 512);
    if (size_ == size) return;
    size_ = size;
    updateGeometry();
    update();
}

void SymbolView::setTone(Look::Tone tone) {
    // Setting a tone drops any explicit colour, so even the same tone repaints when an override
    // was set.
    if (tone_ == tone && !colour_) return;
    tone_ = tone;
    colour_.reset();
    update();
}

void SymbolView::setColour(const QColor& colour) {
    if (colour_ == colour) return;
    colour_ = colour;
    update();
}

void SymbolView::setWeight(double weight) {
    if (weight_ == weight) return;
    weight_ = weight;
    update();
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A tone is resolved on each paint, so it follows palette changes; an explicit colour does
    // not. An unknown symbol name paints nothing.
    QColor colour = colour_.value_or(Look::tone(palette(), tone_));
    if (!isEnabled()) colour = Look::faded(colour, 0.5);
    const QRectF box((width() - size_) / 2.0, (height() - size_) / 2.0, size_, size_);
    SymbolPainter::paint(painter, box, symbol_, colour, weight_);
}

}  // namespace lumenta
