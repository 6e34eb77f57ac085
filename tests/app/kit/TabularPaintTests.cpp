#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/Look.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace lumenta {
namespace {

// A label with tabular digits keeps what it laid out for painting between
// frames: after any change it must paint as a label made afresh that way.
QImage shown(ElidedLabel& label) { return label.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

struct Shape {
    QString text = QStringLiteral("Reverting in 19 s. Kept changes last until you quit.");
    QFont font = Look::font(Look::TextStyle::caption);
    Qt::Alignment alignment = Qt::AlignLeading | Qt::AlignTop;
    QColor colour = QColor(30, 40, 50);
    QSize size{320, 40};
    int padding = 0;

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
        label.setTabularDigits(true);
        label.setMaximumLines(3);
        setup.apply(label);
        (void)shown(label);  // painted once the first way
        c.change(setup);
        setup.apply(label);

        ElidedLabel fresh;
        fresh.setTabularDigits(true);
        fresh.setMaximumLines(3);
        setup.apply(fresh);
        EXPECT_EQ(shown(label), shown(fresh));
    }
}

}  // namespace
}  // namespace lumenta
