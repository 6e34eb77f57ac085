#pragma once

#include "DisplayCore/Model/Display.h"

#include <QWidget>

namespace lumenta {

// The header's drawing of a display: its lit face at the current mode's aspect
// ratio, a menu-bar strip on the main display, the power symbol while it is
// off, on a laptop base or a monitor stand. Hidden from accessibility.
class ScreenGlyph : public QWidget {
    Q_OBJECT
public:
    explicit ScreenGlyph(QWidget* parent = nullptr);
    void setDisplay(const Display& display);
    // Width over height of the current mode, else 1.6.
    static double aspectRatio(const Display& display);
    QSize sizeHint() const override { return {104, 72}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Display display_;
};

}  // namespace lumenta
