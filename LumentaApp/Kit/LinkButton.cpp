#include "LumentaApp/Kit/LinkButton.h"

#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/FocusRing.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"

#include <QFontMetrics>
#include <QPainter>

namespace lumenta {

LinkButton::LinkButton(const QString& text, QWidget* parent) : QAbstractButton(parent) {
    setText(text);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    FocusRing::watch();
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2, metrics.height()};
}

void LinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont shown = font();
    shown.setUnderline(underMouse() || FocusRing::visible(this));
    painter.setFont(shown);
    QColor colour = Brand::accent(palette());
    if (isDown()) colour = colour.darker(120);
    if (!isEnabled()) colour = Look::faded(colour, metrics::kDisabledOpacity);
    painter.setPen(colour);
    painter.drawText(rect(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetrics(shown).elidedText(text(), Qt::ElideRight, width()));
}

}  // namespace lumenta
