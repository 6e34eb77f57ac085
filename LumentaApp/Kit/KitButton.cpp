#include "LumentaApp/Kit/KitButton.h"

#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/FocusRing.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"

#include <QEnterEvent>
#include <QPainter>
#include <QSignalBlocker>

namespace lumenta {

KitButton::KitButton(ButtonStyle::Kind kind, QWidget* parent) : QAbstractButton(parent), kind_(kind) {
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    FocusRing::watch();
    // Checkable only so that assistive clients see the current choice.
    setCheckable(kind == ButtonStyle::Kind::selectable);
}

void KitButton::setActive(bool active) {
    // Only a checkable button shows the flag at all.
    if (!isCheckable() || isChecked() == active) return;
    const QSignalBlocker blocker(this);
    setChecked(active);
    update();
}

QColor KitButton::tint() const { return tint_.value_or(Brand::accent(palette())); }

void KitButton::setTint(const QColor& tint) {
    if (tint_ == tint) return;
    tint_ = tint;
    update();
}

ButtonStyle::State KitButton::state() const {
    return {.enabled = isEnabled(), .hovered = hovering_, .pressed = isDown(), .active = isChecked()};
}

void KitButton::paintBackground(QPainter& painter, const QPainterPath& shape, double radius) const {
    const ButtonStyle::Look current = look();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(current.opacity);
    switch (current.fill) {
    case ButtonStyle::Ink::none: break;
    case ButtonStyle::Ink::primary: painter.fillPath(shape, Look::primary(palette(), current.fillOpacity)); break;
    case ButtonStyle::Ink::tint: painter.fillPath(shape, Look::faded(tint(), current.fillOpacity)); break;
    }
    if (current.tintBorder) {
        const QRectF inner = Look::insideBorder(shape.boundingRect(), metrics::kSelectableBorder);
        painter.setPen(QPen(tint(), metrics::kSelectableBorder));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(Look::rounded(inner, radius - metrics::kSelectableBorder / 2));
    }
}

void KitButton::paintFocus(QPainter& painter, const QPainterPath& shape) const {
    if (!FocusRing::visible(this) || !(focusPolicy() & Qt::TabFocus)) return;
    painter.save();
    painter.setOpacity(1);
    painter.setPen(QPen(Look::faded(tint(), 0.8), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    painter.restore();
}

void KitButton::paintSelectableFocus(QPainter& painter, const QRectF& bounds, double radius) const {
    if (!FocusRing::visible(this) || !(focusPolicy() & Qt::TabFocus)) return;
    Look::paintSelectableFocus(painter, bounds, radius, tint());
}

void KitButton::enterEvent(QEnterEvent* event) {
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void KitButton::leaveEvent(QEvent* event) {
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void KitButton::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::EnabledChange) update();
    QAbstractButton::changeEvent(event);
}

}  // namespace lumenta
