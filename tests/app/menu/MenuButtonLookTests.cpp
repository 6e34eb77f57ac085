#include "LumentaApp/Kit/CapsuleButton.h"
#include "LumentaApp/Kit/GlyphButton.h"
#include "LumentaApp/Kit/ItemButton.h"
#include "tests/app/kit/KitPalettes.h"

#include <QCoreApplication>
#include <QEnterEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace lumenta {
namespace {

// The panel's three button looks as drawn: the colour of one pixel inside the
// shape and clear of the label, against the window colour, in every state.
TEST(MenuButtonLooks, PixelsPerStyleAndState) {
    struct Widget {
        const char* name;
        std::function<KitButton*(QWidget*)> make;
        QSize size;
        // A point inside the shape that the label never covers.
        std::function<QPoint(QSize)> sample;
    };
    const Widget widgets[] = {
        {"item", [](QWidget* host) { return new ItemButton("Reset Dimming", "sun.max", host); }, {280, 24},
         [](QSize s) { return QPoint(s.width() - 6, s.height() / 2); }},
        {"capsule", [](QWidget* host) { return new CapsuleButton("Work", host); }, {120, 28},
         [](QSize s) { return QPoint(s.width() / 2, 3); }},
        {"glyph", [](QWidget* host) { return new GlyphButton("gearshape", host); }, {28, 28},
         [](QSize s) { return QPoint(s.width() / 2, 4); }},
    };
    struct State {
        const char* name;
        bool enabled;
        bool hovered;
        bool pressed;
    };
    const State states[] = {
        {"idle", true, false, false},
        {"hover", true, true, false},
        {"pressed", true, true, true},
        {"disabled under hover", false, true, false},
    };
    // The share of the text colour over the window colour, per widget and state.
    const double expected[3][4] = {
        {0, 0.08, 0.14, 0},            // item: highlight only when enabled
        {0.08, 0.08, 0.18, 0.048},     // capsule: no hover look; 60 % when disabled
        {0.08, 0.08, 0.18, 0.08},      // glyph: no hover look, no dimming
    };
    const std::pair<const char*, QPalette> palettes[] = {{"light", test::lightPalette()},
                                                         {"dark", test::darkPalette()}};
    for (const auto& [paletteName, palette] : palettes) {
        for (size_t w = 0; w < std::size(widgets); ++w) {
            for (size_t s = 0; s < std::size(states); ++s) {
                const Widget& widget = widgets[w];
                const State& state = states[s];
                SCOPED_TRACE(std::string(paletteName) + " " + widget.name + " " + state.name);
                QWidget host;
                host.resize(widget.size + QSize(8, 8));
                KitButton* button = widget.make(&host);
                button->setGeometry(QRect(QPoint(4, 4), widget.size));
                button->setEnabled(state.enabled);
                if (state.hovered) {
                    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
                    QCoreApplication::sendEvent(button, &enter);
                    ASSERT_TRUE(button->isHovering());
                }
                button->setDown(state.pressed);
                const QImage image = test::render(host, palette);

                const QColor back = palette.color(QPalette::Window);
                const QColor ink = palette.color(QPalette::WindowText);
                const double share = expected[w][s];
                const auto mix = [share](int from, int to) {
                    return static_cast<int>(std::lround(from + (to - from) * share));
                };
                const QColor seen = image.pixelColor(widget.sample(widget.size) + QPoint(4, 4));
                EXPECT_NEAR(seen.red(), mix(back.red(), ink.red()), 2);
                EXPECT_NEAR(seen.green(), mix(back.green(), ink.green()), 2);
                EXPECT_NEAR(seen.blue(), mix(back.blue(), ink.blue()), 2);
            }
        }
    }
}

}  // namespace
}  // namespace lumenta
