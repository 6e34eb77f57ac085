#pragma once

#include "LumentaApp/Kit/KitButton.h"

namespace lumenta {

// A one-line choice in a grid, centred across its cell; the title shrinks to
// 80 % before it elides. Tinted while it is the current choice.
class ChipButton : public KitButton {
    Q_OBJECT
public:
    explicit ChipButton(const QString& title, QWidget* parent = nullptr);

    static QFont titleFont();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace lumenta
