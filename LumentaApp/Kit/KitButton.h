#pragma once

#include "LumentaApp/Kit/ButtonStyle.h"

#include <QAbstractButton>
#include <QPainterPath>

#include <optional>

namespace lumenta {

// The common ground of the kit's self-painting buttons: the pointer-hover flag,
// the current look from the style table, the tint, and the active (current
// choice) flag, which an assistive client reads as the checked state. Clicking
// never changes `active`; the owner sets it from its state.
class KitButton : public QAbstractButton {
    Q_OBJECT
public:
    KitButton(ButtonStyle::Kind kind, QWidget* parent = nullptr);

    bool isHovering() const { return hovering_; }
    bool isActive() const { return isChecked(); }
    void setActive(bool active);
    // The accent by default, read from the palette when drawn.
    QColor tint() const;
    void setTint(const QColor& tint);

    ButtonStyle::State state() const;
    ButtonStyle::Look look() const { return ButtonStyle::look(kind_, state()); }

protected:
    // Fills and edges `shape` as the look says and sets the painter's opacity.
    void paintBackground(QPainter& painter, const QPainterPath& shape, double radius) const;
    // The keyboard-focus ring around `shape`.
    void paintFocus(QPainter& painter, const QPainterPath& shape) const;
    // The keyboard-focus ring of a selectable button, distinct from its selection.
    void paintSelectableFocus(QPainter& painter, const QRectF& bounds, double radius) const;

    void nextCheckState() override {}
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ButtonStyle::Kind kind_;
    bool hovering_ = false;
    std::optional<QColor> tint_;
};

}  // namespace lumenta
