/*
 * Returns the fixed brand colours as float RGB values. Only the accent depends on a palette: a
 * window lightness of 40 counts as dark and picks the lighter accent form, while 200 picks the
 * darker one.
 */
#include "LumentaApp/Kit/Brand.h"

namespace lumenta {

bool Brand::isDark(const QPalette& palette) {
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128;
}

QColor Brand::accent(bool dark) {
    return dark ? QColor::fromRgbF(1.0f, 0.7f, 0.28f) : QColor::fromRgbF(0.77f, 0.42f, 0.0f);
}

QColor Brand::onAccent() { return QColor::fromRgbF(0, 0, 0, 0.85f); }

std::array<QColor, 2> Brand::light() {
    return {QColor::fromRgbF(1.0f, 0.94f, 0.78f), QColor::fromRgbF(1.0f, 0.68f, 0.24f)};
}

std::array<QColor, 2> Brand::graphite() {
    return {QColor::fromRgbF(0.24f, 0.26f, 0.31f), QColor::fromRgbF(0.11f, 0.12f, 0.15f)};
}

QColor Brand::glass() { return QColor::fromRgbF(0.04f, 0.04f, 0.06f); }

}  // namespace lumenta
