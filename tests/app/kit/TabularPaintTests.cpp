/*
 * Checks that an ElidedLabel with tabular digits, which keeps its painting layout between frames,
 * always paints as a fresh label would, and that a number changed in place repaints only its
 * changed digits. A Shape holds every setting, and apply pushes all of them onto a label, so a
 * changed label and its freshly built twin end up configured identically. The repaint test shows a
 * window and settles it before creating PaintRegions, then reads back the regions recorded per
 * widget. It checks them against digit-cell widths and compares the window's backing store with a
 * fresh grab.
 */
#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/Look.h"
#include "tests/app/support/PaintRegions.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace lumenta {
namespace {

// A label with tabular digits keeps what it laid out for painting between
// frames: after any change it must paint as a label made afresh that way.
QImage shown(ElidedLabel& label) { return label.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

// The defaults are the first way each case paints before its one change is applied.
struct Shape {
    QString text = QStringLiteral("Reverting in 19 s. Kept changes last until you quit.");
    QFont font = Look::font(Look::TextStyle::caption);
    Qt::Alignment alignment = Qt::AlignLeading | Qt::AlignTop;
    QColor colour = QColor(30, 40, 50);
    QSize size{320, 40};
    int padding = 0;

    // Every field is set on every call, changed or not, so one call reproduces the whole shape on
    // a fresh label as well.
    void apply(ElidedLabel& label) const {
        label.setText(text);
        label.setTextFont(font);
        label.setAlignment(alignment);
        label.setColour(colour);
        label.setPaddingX(padding);
        label.resize(size);
    }
};

TEST(TabularPaint, AfterAChangeTheLabelPaintsAsAFreshOne) {
    struct Case {
        const char* name;
        std::function<void(Shape&)> change;
    };
    const Case cases[] = {
        {"another second", [](Shape& s) { s.text = QStringLiteral("Reverting in 8 s. Kept changes last until you quit."); }},
        {"another font", [](Shape& s) { s.font = Look::font(Look::TextStyle::title3, QFont::Bold); }},
        {"centred", [](Shape& s) { s.alignment = Qt::AlignHCenter | Qt::AlignVCenter; }},
        {"to the right", [](Shape& s) { s.alignment = Qt::AlignRight | Qt::AlignBottom; }},
        {"another colour", [](Shape& s) { s.colour = QColor(200, 20, 20); }},
        {"narrower, so it wraps", [](Shape& s) { s.size = QSize(150, 60); }},
        {"padded", [](Shape& s) { s.padding = 12; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shape setup;
        ElidedLabel label;
        // Fresh and changed labels get the same tabular and line settings, so only the kept layout
        // can make them differ.
        label.setTabularDigits(true);
        label.setMaximumLines(3);
        setup.apply(label);
        (void)shown(label);  // painted once the first way
        // The case changes one field of setup, and applying it again alters the already painted
        // label in place.
        c.change(setup);
        setup.apply(label);

        ElidedLabel fresh;
        fresh.setTabularDigits(true);
        fresh.setMaximumLines(3);
        setup.apply(fresh);
        EXPECT_EQ(shown(label), shown(fresh));
    }
}

// A number that changes in place repaints only the cells of its changed
// digits, and the window then shows what drawing the label afresh shows;
// any other change repaints the whole label.
TEST(TabularPaint, ANewNumberRepaintsOnlyItsChangedDigits) {
    struct Case {
        const char* name;
        QString to;
        int cells;  // the changed digits' cells repainted, or 0 for the whole label
    };
    const Shape shape;
    const Case cases[] = {
        {"the next second", QStringLiteral("Reverting in 18 s. Kept changes last until you quit."), 1},
        {"both digits", QStringLiteral("Reverting in 20 s. Kept changes last until you quit."), 2},
        {"one digit fewer", QStringLiteral("Reverting in 9 s. Kept changes last until you quit."), 0},
        {"another word", QStringLiteral("Reverting at 19 s. Kept changes last until you quit."), 0},
    };
    const auto settle = [] {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* label = new ElidedLabel({}, &window);
        label->setTabularDigits(true);
        shape.apply(*label);
        label->move(10, 10);
        // The extra 20 leaves a 10-pixel margin around the label moved to (10, 10), so the window
        // lies outside the label.
        window.resize(shape.size + QSize(20, 20));
        window.show();
        settle();
        // Created after the first settle, so paints from showing the window are not counted.
        test::PaintRegions paints;
        label->setText(c.to);
        settle();
        const QRect whole(label->pos(), label->size());
        ASSERT_TRUE(paints.regions.count(label));
        const QRect painted = paints.regions[label].boundingRect();
        // A digit count change such as 19 to 9 shifts the text after it, so the whole label must
        // repaint.
        if (c.cells == 0) {
            EXPECT_EQ(painted, whole);
        } else {
            const QFontMetricsF metrics(shape.font);
            // For two cells with a widest advance of 7.4, the allowed width is ceil(14.8) + 2 =
            // 17.
            qreal cell = 0;  // the widest digit's advance
            for (char16_t d = u'0'; d <= u'9'; ++d) cell = std::max(cell, metrics.horizontalAdvance(QChar(d)));
            EXPECT_TRUE(whole.contains(painted));
            EXPECT_LE(painted.width(), std::ceil(c.cells * cell) + 2);
            EXPECT_LE(painted.height(), std::ceil(metrics.lineSpacing()) + 1);
        }
        // The backing store holds what was last drawn, while grab draws afresh, so a match shows
        // the partial repaint left no stale pixels.
        const auto* image = static_cast<const QImage*>(window.backingStore()->paintDevice());
        EXPECT_EQ(image->copy(whole).convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  window.grab(whole).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

}  // namespace
}  // namespace lumenta
