#include "LumentaApp/Kit/CapsuleButton.h"

#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"

#include <QFontMetrics>
#include <QPainter>

namespace lumenta {

CapsuleButton::CapsuleButton(const QString& title, QWidget* parent) : KitButton(ButtonStyle::Kind::capsule, parent) {
    setText(title);
    setFont(Look::font(Look::TextStyle::callout, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize CapsuleButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 1 + 2 * metrics::kCapsuleInsetX,
            metrics.height() + 2 * metrics::kCapsuleInsetY};
}

bool CapsuleButton::hitButton(const QPoint& position) const {
    return Look::capsule(QRectF(rect())).contains(QPointF(position));
}

void CapsuleButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPainterPath shape = Look::capsule(QRectF(rect()));
    paintBackground(painter, shape, height() / 2.0);
    painter.setPen(Look::primary(palette()));
    painter.setFont(font());
    const QRect content = rect().adjusted(metrics::kCapsuleInsetX, 0, -metrics::kCapsuleInsetX, 0);
    painter.drawText(content, Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetrics(font()).elidedText(text(), Qt::ElideRight, content.width()));
    paintFocus(painter, Look::capsule(QRectF(rect()).adjusted(1, 1, -1, -1)));
}

}  // namespace lumenta
