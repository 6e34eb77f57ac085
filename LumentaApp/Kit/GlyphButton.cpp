#include "LumentaApp/Kit/GlyphButton.h"

#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"
#include "LumentaApp/Kit/SymbolPainter.h"

#include <QPainter>

namespace lumenta {
namespace {
constexpr double kMediumWeight = 1.25;
}

GlyphButton::GlyphButton(const QString& symbol, QWidget* parent) : KitButton(ButtonStyle::Kind::glyph, parent) {
    setSymbol(symbol);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void GlyphButton::setSymbol(const QString& symbol) {
    if (symbol_ == symbol) return;
    symbol_ = symbol;
    update();
}

QSize GlyphButton::sizeHint() const { return {metrics::kGlyphButtonSize, metrics::kGlyphButtonSize}; }

QRectF GlyphButton::circle() const {
    const double side = std::min(width(), height());
    return {(width() - side) / 2, (height() - side) / 2, side, side};
}

bool GlyphButton::hitButton(const QPoint& position) const {
    QPainterPath shape;
    shape.addEllipse(circle());
    return shape.contains(QPointF(position));
}

void GlyphButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QPainterPath shape;
    shape.addEllipse(circle());
    paintBackground(painter, shape, circle().width() / 2);
    const double side = metrics::kGlyphFont + 1;
    const QRectF box(circle().center().x() - side / 2, circle().center().y() - side / 2, side, side);
    SymbolPainter::paint(painter, box, symbol_, Look::primary(palette()), kMediumWeight);
    QPainterPath ring;
    ring.addEllipse(circle().adjusted(0.75, 0.75, -0.75, -0.75));
    paintFocus(painter, ring);
}

}  // namespace lumenta
