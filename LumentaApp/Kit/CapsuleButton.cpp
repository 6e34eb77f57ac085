/*
 * Draws a capsule-shaped KitButton with an optional symbol before its title. sizeHint reserves the
 * symbol's side (the font ascent) plus a gap, the title's advance and the capsule insets.
 * paintEvent centres symbol and title together, eliding the title when space is short. hitButton
 * limits clicks to the capsule shape. setSymbol asks for a new layout because the symbol changes
 * the size hint.
 */
#include "LumentaApp/Kit/CapsuleButton.h"

#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"
#include "LumentaApp/Kit/SymbolPainter.h"

#include <QFontMetrics>
#include <QPainter>

namespace lumenta {
namespace {
// Between the symbol and the title.
constexpr int kSymbolGap = 5;
}  // namespace

CapsuleButton::CapsuleButton(const QString& title, QWidget* parent) : KitButton(ButtonStyle::Kind::capsule, parent) {
    setText(title);
    setFont(Look::font(Look::TextStyle::callout, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapsuleButton::setSymbol(const QString& symbol) {
    if (symbol == symbol_) return;
    symbol_ = symbol;
    updateGeometry();
    update();
}

int CapsuleButton::symbolSide() const { return QFontMetrics(font()).ascent(); }

QSize CapsuleButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const int symbol = symbol_.isEmpty() ? 0 : symbolSide() + kSymbolGap;
    return {symbol + metrics.horizontalAdvance(text()) + 1 + 2 * metrics::kCapsuleInsetX,
            metrics.height() + 2 * metrics::kCapsuleInsetY};
}

bool CapsuleButton::hitButton(const QPoint& position) const {
    return Look::capsule(QRectF(rect())).contains(QPointF(position));
}

void CapsuleButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = Look::capsule(QRectF(rect()));
    paintBackground(painter, shape, height() / 2.0);
    const QColor ink = Look::primary(palette());
    QRect content = rect().adjusted(metrics::kCapsuleInsetX, 0, -metrics::kCapsuleInsetX, 0);
    const QFontMetrics metrics(font());
    const int side = symbol_.isEmpty() ? 0 : symbolSide();
    // Symbol and title are centred together; the title elides when room runs out.
    const int room = std::max(0, content.width() - (side ? side + kSymbolGap : 0));
    const QString title = metrics.elidedText(text(), Qt::ElideRight, room);
    const int used = (side ? side + kSymbolGap : 0) + metrics.horizontalAdvance(title);
    // When the title is elided, used can fill the content width, so the max keeps x at the
    // content's left edge rather than moving it further left.
    int x = content.x() + std::max(0, (content.width() - used) / 2);
    if (side) {
        const double top = content.y() + (content.height() - side) / 2.0;
        SymbolPainter::paint(painter, QRectF(x, top, side, side), symbol_, ink, 1.25);
        x += side + kSymbolGap;
    }
    painter.setPen(ink);
    painter.setFont(font());
    // The text box runs from x to the content's right edge, so leading alignment puts the title
    // right after the symbol.
    painter.drawText(QRect(x, content.y(), content.right() + 1 - x, content.height()),
                     Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, title);
    // The focus ring follows the capsule inset by one pixel and is drawn last, over the label.
    paintFocus(painter, Look::capsule(QRectF(rect()).adjusted(1, 1, -1, -1)));
}

}  // namespace lumenta
