/*
 * Checks that kit setters do no work when handed what the widget already shows, and that a real
 * change repaints but asks for a new layout only when the widget's size changes. Each case builds
 * a widget and places it in a Stage, which shows it, lets pending events run and then zeroes a
 * WidgetEventCounter. The case then calls setters, events run again, and the counts of paints and
 * layout requests are compared with what the case expects. A last test checks that
 * SegmentedControl::setTitles keeps its segment widgets and its choice when given equal titles,
 * and clears the choice otherwise.
 */
#include "LumentaApp/Kit/Badge.h"
#include "LumentaApp/Kit/Caption.h"
#include "LumentaApp/Kit/ChipButton.h"
#include "LumentaApp/Kit/DisplayIconTile.h"
#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/FittingText.h"
#include "LumentaApp/Kit/GlyphButton.h"
#include "LumentaApp/Kit/ItemButton.h"
#include "LumentaApp/Kit/LitScreen.h"
#include "LumentaApp/Kit/RollingDigits.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/SegmentedControl.h"
#include "LumentaApp/Kit/Switch.h"
#include "LumentaApp/Kit/SymbolView.h"
#include "LumentaApp/Kit/TileButton.h"
#include "tests/app/support/WidgetEventCounter.h"
#include "tests/support/Builders.h"

#include <QCoreApplication>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace lumenta {
namespace {

// A shown window holding one widget in a layout, so that both its repaints and
// the layout requests it causes reach the counter.
struct Stage {
    // The window owns the widget through the layout. The counter is reset only after show() and
    // settle(), because the first show's paints and layout would otherwise count against the case.
    explicit Stage(QWidget* widget) : widget(widget) {
        auto* column = new QVBoxLayout(&window);
        column->addWidget(widget);
        window.resize(320, 160);
        window.show();
        settle();
        counter.reset();
    }
    // Four passes, so that events posted while earlier ones are handled (a layout request leading
    // to a paint, say) are delivered too.
    static void settle() {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    // Joins what the counter recorded, one entry per line, to print beside a failing expectation.
    std::string reached() const { return counter.reached().join(QLatin1Char('\n')).toStdString(); }

    // Members are destroyed in reverse order: first the counter, then the window, which deletes
    // the staged widget. The widget pointer owns nothing.
    QWidget window;
    QWidget* widget;
    test::WidgetEventCounter counter;
};

template <typename W>
W& as(QWidget* widget) {
    // The cast is unchecked, so each case's setters must name the type its make builds.
    return *static_cast<W*>(widget);
}

// Each again call repeats values the widget already shows: the same text, colour, tile size, or
// the state a new widget starts in. Any setter that repaints or calls updateGeometry without
// comparing first makes a count nonzero.
TEST(KitSetters, HandingAWidgetWhatItShowsRepaintsAndRelaysOutNothing) {
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        std::function<void(QWidget*)> again;
    };
    const Display display = test::display("ext");
    const QColor red(200, 40, 40);
    const Case cases[] = {
        {"label", [] { return new ElidedLabel(QStringLiteral("Built-in Display")); },
         [](QWidget* w) {
             auto& label = as<ElidedLabel>(w);
             label.setText(QStringLiteral("Built-in Display"));
             label.setTone(Look::Tone::primary);
             label.setMaximumLines(0);
             label.setAlignment(Qt::AlignLeading | Qt::AlignTop);
             label.setPaddingX(0);
             // The label's own font is passed back, so the value is equal by construction.
             label.setTextFont(label.font());
         }},
        {"label in its own colour",
         [&] {
             auto* label = new ElidedLabel(QStringLiteral("Off"));
             label->setColour(red);
             return label;
         },
         [&](QWidget* w) { as<ElidedLabel>(w).setColour(red); }},
        {"caption", [] { return new Caption(QStringLiteral("Main display")); },
         [](QWidget* w) {
             auto& caption = as<Caption>(w);
             caption.setText(QStringLiteral("Main display"));
             caption.setTone(Look::Tone::secondary);
             caption.setTextFont(Look::font(Look::TextStyle::caption));
         }},
        {"rolling digits", [] { return new RollingDigits(QStringLiteral("Reverting in 19 s.")); },
         [](QWidget* w) {
             as<RollingDigits>(w).setText(QStringLiteral("Reverting in 19 s."));
             as<RollingDigits>(w).setTabularDigits(true);
         }},
        {"fitting text", [] { return new FittingText(QStringLiteral("2560 × 1440")); },
         [](QWidget* w) {
             auto& text = as<FittingText>(w);
             text.setText(QStringLiteral("2560 × 1440"));
             text.setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
             text.setTextFont(text.font());
         }},
        {"badge", [&] { return new Badge(QStringLiteral("Main"), red); },
         [&](QWidget* w) {
             as<Badge>(w).setText(QStringLiteral("Main"));
             as<Badge>(w).setTint(red);
         }},
        {"tile",
         [] {
             auto* tile = new TileButton(QStringLiteral("Default"), QStringLiteral("1512 × 982"));
             tile->setActive(true);
             return tile;
         },
         [](QWidget* w) {
             auto& tile = as<TileButton>(w);
             tile.setTitle(QStringLiteral("Default"));
             tile.setDetail(QStringLiteral("1512 × 982"));
             tile.setActive(true);
         }},
        {"chip", [] { return new ChipButton(QStringLiteral("60 Hz")); },
         [](QWidget* w) {
             // No setActive is called at creation, so this case expects a new chip to start
             // inactive.
             as<ChipButton>(w).setActive(false);
             as<ChipButton>(w).setText(QStringLiteral("60 Hz"));
         }},
        {"item that never shows a choice", [] { return new ItemButton(QStringLiteral("Settings"), "gear"); },
         [](QWidget* w) {
             // As the case name says, setActive(true) is expected to change nothing visible on an
             // item that shows no choice. An empty trailing symbol matches the none it was built
             // with.
             as<ItemButton>(w).setActive(true);
             as<ItemButton>(w).setSymbol(QStringLiteral("gear"));
             as<ItemButton>(w).setTrailingSymbol({});
         }},
        {"glyph", [] { return new GlyphButton(QStringLiteral("power")); },
         [](QWidget* w) { as<GlyphButton>(w).setSymbol(QStringLiteral("power")); }},
        {"segments",
         [] {
             auto* control = new SegmentedControl({QStringLiteral("0°"), QStringLiteral("90°")});
             control->setSelectedIndex(1);
             return control;
         },
         [](QWidget* w) {
             auto& control = as<SegmentedControl>(w);
             control.setTitles({QStringLiteral("0°"), QStringLiteral("90°")});
             control.setSelectedIndex(1);
         }},
        {"switch", [] { return new Switch; }, [](QWidget* w) { as<Switch>(w).setChecked(false); }},
        {"display icon", [&] { return new DisplayIconTile(display, 26); },
         [&](QWidget* w) {
             // Only the name differs from the shown display. The case expects setDisplay to
             // compare just the fields the icon draws.
             Display renamed = display;
             renamed.name = "Renamed";  // not part of the picture
             as<DisplayIconTile>(w).setDisplay(renamed);
             as<DisplayIconTile>(w).setTileSize(26);
         }},
        {"lit screen",
         [] {
             auto* screen = new LitScreen;
             screen->setLevel(0.5);
             return screen;
         },
         [](QWidget* w) {
             as<LitScreen>(w).setLevel(0.5);
             as<LitScreen>(w).setCornerRadius(4);
         }},
        {"symbol", [] { return new SymbolView(QStringLiteral("sun.max"), 14); },
         [](QWidget* w) {
             auto& symbol = as<SymbolView>(w);
             symbol.setSymbol(QStringLiteral("sun.max"));
             symbol.setSymbolSize(14);
             symbol.setTone(Look::Tone::primary);
             symbol.setWeight(1.0);
         }},
    };
    // SCOPED_TRACE tags any failure with the case name. Each case gets its own Stage, so counts
    // never leak from one case into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(c.make());
        c.again(stage.widget);
        Stage::settle();
        EXPECT_EQ(stage.counter.paints(), 0) << stage.reached();
        EXPECT_EQ(stage.counter.layoutRequests(), 0) << stage.reached();
    }
}

// Here the value really changes, so at least one paint is required. A layout request must come
// exactly when relayout is true. For example, "Keep (19 s)" to "Keep (18 s)" and "10 s." to "11
// s." keep their length and expect none, while "10 s." to "9 s." loses a digit and expects one.
// Tone and choice changes keep the size.
TEST(KitSetters, ANewValueRepaintsAndAsksForALayoutOnlyWhenItsSizeMoves) {
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        std::function<void(QWidget*)> change;
        bool relayout;
    };
    const Case cases[] = {
        {"label, the next second", [] { return new ElidedLabel(QStringLiteral("Keep (19 s)")); },
         [](QWidget* w) { as<ElidedLabel>(w).setText(QStringLiteral("Keep (18 s)")); }, false},
        {"label, a longer text", [] { return new ElidedLabel(QStringLiteral("Keep")); },
         [](QWidget* w) { as<ElidedLabel>(w).setText(QStringLiteral("Keep this arrangement")); }, true},
        {"label, another tone", [] { return new ElidedLabel(QStringLiteral("Keep")); },
         [](QWidget* w) { as<ElidedLabel>(w).setTone(Look::Tone::tertiary); }, false},
        {"rolling digits, the next second", [] { return new RollingDigits(QStringLiteral("Reverting in 10 s.")); },
         [](QWidget* w) { as<RollingDigits>(w).setText(QStringLiteral("Reverting in 11 s.")); }, false},
        {"rolling digits, a digit fewer", [] { return new RollingDigits(QStringLiteral("Reverting in 10 s.")); },
         [](QWidget* w) { as<RollingDigits>(w).setText(QStringLiteral("Reverting in 9 s.")); }, true},
        {"fitting text, the next second", [] { return new FittingText(QStringLiteral("Reverting in 19 s")); },
         [](QWidget* w) { as<FittingText>(w).setText(QStringLiteral("Reverting in 18 s")); }, false},
        {"badge, a longer text", [] { return new Badge(QStringLiteral("Off"), Qt::red); },
         [](QWidget* w) { as<Badge>(w).setText(QStringLiteral("Mirrored")); }, true},
        {"tile, another detail", [] { return new TileButton(QStringLiteral("Default"), QStringLiteral("1512")); },
         [](QWidget* w) { as<TileButton>(w).setDetail(QStringLiteral("1512 × 982 · native")); }, true},
        {"item, a trailing symbol", [] { return new ItemButton(QStringLiteral("Settings"), "gear"); },
         [](QWidget* w) { as<ItemButton>(w).setTrailingSymbol(QStringLiteral("checkmark")); }, true},
        {"segments, another choice",
         [] { return new SegmentedControl({QStringLiteral("0°"), QStringLiteral("90°")}); },
         [](QWidget* w) { as<SegmentedControl>(w).setSelectedIndex(0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(c.make());
        c.change(stage.widget);
        Stage::settle();
        EXPECT_GT(stage.counter.paints(), 0);
        // Comparing as booleans checks both directions: a missing request and an extra one both
        // fail.
        EXPECT_EQ(stage.counter.layoutRequests() > 0, c.relayout) << stage.reached();
    }
}

// With equal titles, segment 1 stays the very same ChipButton and the choice of 1 survives.
// Changing "90°" to "180°" resets selectedIndex to -1 and relabels segment 1.
TEST(KitSetters, TheSameTitlesKeepTheSegmentsAndTheChoice) {
    SegmentedControl control({QStringLiteral("0°"), QStringLiteral("90°")});
    control.setSelectedIndex(1);
    ChipButton* kept = control.segment(1);
    control.setTitles({QStringLiteral("0°"), QStringLiteral("90°")});
    EXPECT_EQ(control.segment(1), kept);
    EXPECT_EQ(control.selectedIndex(), 1);
    control.setTitles({QStringLiteral("0°"), QStringLiteral("180°")});
    EXPECT_EQ(control.selectedIndex(), -1);
    EXPECT_EQ(control.segment(1)->text(), QStringLiteral("180°"));
}

}  // namespace
}  // namespace lumenta
