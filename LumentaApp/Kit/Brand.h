#pragma once

#include <QColor>
#include <QPalette>

#include <array>

namespace lumenta {

// The app's own colours. The accent has a dark and a light form; which one a
// view uses follows its palette, read again whenever the palette changes.
class Brand {
public:
    // Dark when the window colour's lightness is below 128.
    static bool isDark(const QPalette& palette);

    static QColor accent(bool dark);
    static QColor accent(const QPalette& palette) { return accent(isDark(palette)); }
    // Text and symbols drawn on the accent colour.
    static QColor onAccent();
    // The lit-screen gradient, top-leading to bottom-trailing.
    static std::array<QColor, 2> light();
    // The display tile's body, top to bottom.
    static std::array<QColor, 2> graphite();
    // The dark glass of an unlit screen.
    static QColor glass();
};

}  // namespace lumenta
