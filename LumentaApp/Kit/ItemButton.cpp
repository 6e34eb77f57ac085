#include "LumentaApp/Kit/ItemButton.h"

#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"
#include "LumentaApp/Kit/SymbolPainter.h"

#include <QFontMetrics>
#include <QPainter>

namespace lumenta {
namespace {
QFont titleFont() { return Look::font(Look::TextStyle::callout); }
QFont trailingFont() { return Look::font(Look::TextStyle::caption, QFont::DemiBold); }
}  // namespace

ItemButton::ItemButton(const QString& title, const QString& symbol, QWidget* parent)
    : KitButton(ButtonStyle::Kind::item, parent) {
    setText(title);
    setSymbol(symbol);
    setFont(titleFont());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ItemButton::setSymbol(const QString& symbol) {
    if (symbol_ == symbol) return;
    symbol_ = symbol;
    update();
}

void ItemButton::setTrailingSymbol(const QString& symbol) {
    if (trailing_ == symbol) return;
    // The trailing symbol takes room of its own when it comes or goes.
    if (trailing_.isEmpty() != symbol.isEmpty()) updateGeometry();
    trailing_ = symbol;
    update();
}

QSize ItemButton::sizeHint() const {
    const QFontMetrics metrics(font());
    int width = 2 * metrics::kItemInsetX + metrics::kItemSymbolColumn + metrics::kItemSpacing +
                metrics.horizontalAdvance(text());
    if (!trailing_.isEmpty()) width += metrics::kItemSpacing + QFontMetrics(trailingFont()).height();
    const int height = std::max(metrics.height(), metrics::kItemSymbolColumn - 4) + 2 * metrics::kItemInsetY;
    return {width, height};
}

QSize ItemButton::minimumSizeHint() const {
    const QSize hint = sizeHint();
    return {2 * metrics::kItemInsetX + metrics::kItemSymbolColumn, hint.height()};
}

void ItemButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF bounds(rect());
    const QPainterPath shape = Look::rounded(bounds, metrics::kItemRadius);
    paintBackground(painter, shape, metrics::kItemRadius);

    const QRect content = rect().adjusted(metrics::kItemInsetX, metrics::kItemInsetY, -metrics::kItemInsetX,
                                          -metrics::kItemInsetY);
    const int symbolSide = std::min(QFontMetrics(font()).height(), content.height());
    const QRectF symbolBox(content.x() + (metrics::kItemSymbolColumn - symbolSide) / 2.0,
                           content.y() + (content.height() - symbolSide) / 2.0, symbolSide, symbolSide);
    SymbolPainter::paint(painter, symbolBox, symbol_, Look::tone(palette(), Look::Tone::secondary));

    int right = content.right() + 1;
    if (!trailing_.isEmpty()) {
        const int side = QFontMetrics(trailingFont()).height();
        const QRectF box(right - side, content.y() + (content.height() - side) / 2.0, side, side);
        SymbolPainter::paint(painter, box, trailing_, Look::tone(palette(), Look::Tone::tertiary), 1.5);
        right -= side + metrics::kItemSpacing;
    }
    const int textLeft = content.x() + metrics::kItemSymbolColumn + metrics::kItemSpacing;
    painter.setPen(Look::primary(palette()));
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const QRect textRect(textLeft, content.y(), std::max(right - textLeft, 0), content.height());
    painter.drawText(textRect, Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(text(), Qt::ElideRight, textRect.width()));
    paintFocus(painter, Look::rounded(bounds.adjusted(1, 1, -1, -1), metrics::kItemRadius));
}

}  // namespace lumenta
