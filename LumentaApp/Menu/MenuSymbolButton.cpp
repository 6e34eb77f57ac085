/*
 * Draws a button as a lone symbol centred in its box. The symbol is in the secondary tone, or the
 * primary tone while pressed, and a faded highlight ring circles the widget while the focus ring
 * shows.
 */
#include "LumentaApp/Menu/MenuSymbolButton.h"

#include "LumentaApp/Kit/FocusRing.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/SymbolPainter.h"

#include <QPainter>

namespace lumenta {

MenuSymbolButton::MenuSymbolButton(const QString& symbol, int size, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), size_(size) {
    setCursor(Qt::ArrowCursor);
    // Only Tab gives it focus; clicking does not.
    setFocusPolicy(Qt::TabFocus);
    FocusRing::watch();
}

void MenuSymbolButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = Look::tone(palette(), Look::Tone::secondary);
    if (isDown()) colour = Look::primary(palette());
    // A 20×20 button with size 16 draws its symbol at (2, 2).
    const QRectF box((width() - size_) / 2.0, (height() - size_) / 2.0, size_, size_);
    SymbolPainter::paint(painter, box, symbol_, colour, 1.5);
    if (FocusRing::visible(this)) {
        painter.setPen(QPen(Look::faded(palette().color(QPalette::Highlight), 0.8), 1.5));
        painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
}

}  // namespace lumenta
