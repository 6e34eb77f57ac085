#pragma once

#include "LumentaApp/Kit/KitButton.h"

namespace lumenta {

// An item-style button that hosts child widgets as its label: the children
// take no mouse input, so the whole row, empty space included, is the button.
class MenuRowButton : public KitButton {
    Q_OBJECT
public:
    explicit MenuRowButton(QWidget* parent = nullptr);
    // Makes `child` part of the label (mouse input goes to the row).
    void adopt(QWidget* child);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace lumenta
