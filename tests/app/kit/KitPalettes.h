#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace lumenta::test {

// The two appearances the kit is drawn in.
inline QPalette lightPalette() {
    QPalette palette(QColor(0x1d, 0x1d, 0x1f), QColor(0xec, 0xec, 0xec));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, QColor(0x1d, 0x1d, 0x1f));
    return palette;
}

inline QPalette darkPalette() {
    QPalette palette(QColor(0xf2, 0xf2, 0xf2), QColor(0x2b, 0x2b, 0x2e));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x20));
    palette.setColor(QPalette::Text, QColor(0xf2, 0xf2, 0xf2));
    palette.setColor(QPalette::ButtonText, QColor(0xf2, 0xf2, 0xf2));
    return palette;
}

// Pixels that differ from the widget's window colour.
inline int inkPixels(const QImage& image, QColor background, int tolerance = 24) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 0) continue;
            if (std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
                    std::abs(c.blue() - background.blue()) >
                tolerance)
                ++count;
        }
    return count;
}

// Renders a widget on an opaque window background.
inline QImage render(QWidget& widget, const QPalette& palette) {
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
    widget.ensurePolished();
    if (widget.size().isEmpty()) widget.resize(widget.sizeHint());
    return widget.grab().toImage();
}

}  // namespace lumenta::test
