#pragma once

#include "LumentaApp/Kit/KitButton.h"
#include "LumentaApp/Kit/Look.h"

namespace lumenta {

// A one-line choice in a grid, centred across its cell; the title shrinks to
// 80 % before it elides. Tinted while it is the current choice.
class ChipButton : public KitButton {
    Q_OBJECT
public:
    explicit ChipButton(const QString& title, QWidget* parent = nullptr);

    // The title's text style: caption in the panel's small grids, body where the
    // chips stand beside the window's other controls.
    void setTextStyle(Look::TextStyle style);
    QFont titleFont() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look::TextStyle textStyle_ = Look::TextStyle::caption;
};

}  // namespace lumenta
