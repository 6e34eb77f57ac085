#include "LumentaApp/Menu/MenuCardButton.h"

#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/FocusRing.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"

#include <QPainter>

namespace lumenta {

namespace {
constexpr int kHeight = 24;
constexpr double kRadius = 6;
}  // namespace

MenuCardButton::MenuCardButton(const QString& title, bool prominent, QWidget* parent)
    : QAbstractButton(parent), prominent_(prominent) {
    setText(title);
    setFont(Look::font(Look::TextStyle::callout, QFont::Medium));
    setFocusPolicy(Qt::StrongFocus);
    FocusRing::watch();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MenuCardButton::sizeHint() const {
    return {QFontMetrics(font()).horizontalAdvance(text()) + 2 * metrics::kCapsuleInsetX, kHeight};
}

QSize MenuCardButton::minimumSizeHint() const { return {2 * metrics::kCapsuleInsetX, kHeight}; }

void MenuCardButton::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MenuCardButton::leaveEvent(QEvent* event) {
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void MenuCardButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(metrics::kDisabledOpacity);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = Look::rounded(box, kRadius);
    QColor ink;
    if (prominent_) {
        QColor fill = Brand::accent(palette());
        if (isDown()) fill = fill.darker(115);
        painter.fillPath(shape, fill);
        ink = Brand::onAccent();
    } else {
        const bool dark = Brand::isDark(palette());
        QColor fill = dark ? Look::primary(palette(), 0.16) : palette().color(QPalette::Base);
        if (isDown()) fill = Look::primary(palette(), 0.24);
        else if (hovering_) fill = Look::primary(palette(), dark ? 0.22 : 0.06);
        painter.fillPath(shape, fill);
        painter.setPen(QPen(Look::primary(palette(), 0.15), 1));
        painter.drawPath(shape);
        ink = Look::primary(palette());
    }
    if (FocusRing::visible(this)) {
        painter.setPen(QPen(Look::faded(palette().color(QPalette::Highlight), 0.7), 2));
        painter.drawPath(Look::rounded(box.adjusted(1, 1, -1, -1), kRadius - 1));
    }
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, QFontMetrics(font()).elidedText(text(), Qt::ElideRight, width() - 8));
}

}  // namespace lumenta
