#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QString>
#include <QWidget>

namespace lumenta::test {

// The two appearances the kit is drawn in.
inline QPalette appearance(QColor text, QColor window, QColor base, QColor button) {
    QPalette palette(text, button, button.lighter(130), button.darker(160), button.darker(120), text, base);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(0x0a, 0x84, 0xff));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    return palette;
}

inline QPalette lightPalette() {
    return appearance(QColor(0x1d, 0x1d, 0x1f), QColor(0xec, 0xec, 0xec), Qt::white, QColor(0xf6, 0xf6, 0xf6));
}

inline QPalette darkPalette() {
    return appearance(QColor(0xf2, 0xf2, 0xf2), QColor(0x2b, 0x2b, 0x2e), QColor(0x1e, 0x1e, 0x20),
                      QColor(0x3a, 0x3a, 0x3c));
}

// A dark palette naming only the basic roles, as a desktop's switch of theme
// hands the application: whatever else the app shows it derives itself.
inline QPalette themeSwitchDarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    dark.setColor(QPalette::WindowText, QColor(235, 235, 235));
    dark.setColor(QPalette::Base, QColor(40, 40, 40));
    dark.setColor(QPalette::Text, QColor(235, 235, 235));
    dark.setColor(QPalette::Button, QColor(50, 50, 50));
    dark.setColor(QPalette::ButtonText, QColor(235, 235, 235));
    return dark;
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
