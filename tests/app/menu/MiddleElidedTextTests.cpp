// A name cut in the middle must still fit its row: what is drawn stays inside
// the widget's width, to the last glyph's ink.
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Menu/MenuDisplayRow.h"
#include "LumentaApp/Menu/MenuRowButton.h"
#include "LumentaApp/Menu/MiddleElidedText.h"
#include "tests/app/menu/MenuPanelRig.h"

#include <QCoreApplication>
#include <iostream>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

// The rightmost column holding ink when `text` is drawn as the widget draws it
// (from x = 0, in black on white), or -1 for none.
int inkRight(const QString& text, const QFont& font, int width) {
    QImage image(width + 40, QFontMetrics(font).height() + 4, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setPen(Qt::black);
        painter.setFont(font);
        painter.drawText(QRect(0, 2, image.width(), image.height() - 4), Qt::AlignLeft | Qt::AlignVCenter, text);
    }
    for (int x = image.width() - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 250) return x;
        }
    }
    return -1;
}

TEST(MiddleElidedText, TheShownTextFitsItsWidthToTheLastGlyph) {
    const QString names[] = {
        QStringLiteral("Built-in Liquid Retina XDR Display of the West Wing Meeting Room"),
        QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"),
        QStringLiteral("Studio Display ffffffffffffffffffffffffffffffffffffffffff"),
        QStringLiteral("DELL U2723QE (2) — ÅÄÖ ÿý ﬁﬂ 27-inch monitor on the left arm"),
    };
    const QFont fonts[] = {Look::font(Look::TextStyle::body, QFont::DemiBold),
                           Look::font(Look::TextStyle::body, QFont::Bold), Look::font(Look::TextStyle::body)};
    int cut = 0;
    for (const QFont& font : fonts) {
        for (const QString& name : names) {
            for (int width = 20; width <= 260; ++width) {
                const QString shown = MiddleElidedText::elided(name, font, width);
                if (shown.isEmpty()) continue;
                if (shown != name) ++cut;
                EXPECT_LE(QFontMetricsF(font).horizontalAdvance(shown), width)
                    << name.toStdString() << " at " << width << ": " << shown.toStdString();
                EXPECT_LT(inkRight(shown, font, width), width)
                    << name.toStdString() << " at " << width << ": " << shown.toStdString();
            }
        }
    }
    EXPECT_GT(cut, 0) << "the names were long enough to be cut";
}

// A name that fits is shown whole, at the width the widget asks for.
TEST(MiddleElidedText, ANameThatFitsIsShownWhole) {
    MiddleElidedText text(QStringLiteral("Studio Display"));
    text.setTextFont(Look::font(Look::TextStyle::body, QFont::DemiBold));
    text.resize(text.sizeHint());
    EXPECT_EQ(text.shownText(), QStringLiteral("Studio Display"));
    EXPECT_LT(inkRight(text.shownText(), text.font(), text.width()), text.width());
}

// In the panel: a row's long name is cut in the middle, keeps its start and
// end, and what is drawn of it stays inside the name's own box. Where the cut
// falls decides how far the last glyph reaches; these names overran the row.
TEST(MiddleElidedText, ALongRowNameFitsInsideTheRow) {
    test::PanelRig rig;
    rig.panel->show();
    QCoreApplication::sendPostedEvents();
    auto* name = rig.panel->row("ext")->header()->findChild<MiddleElidedText*>();
    ASSERT_NE(name, nullptr);
    for (const char* chosen : {"ASUS ProArt Wing floor Conference Room fifth Graffiti",
                               "Right Monitor Staff ProArt office 5K Coffee Projector",
                               "Wall Conference Conference Griffin Griffin Staff Wing"}) {
        SCOPED_TRACE(chosen);
        Preferences preferences = rig.store().preferences();
        preferences.displayNames["ext"] = chosen;
        rig.store().setPreferences(preferences);
        QCoreApplication::sendPostedEvents();
        ASSERT_GT(name->width(), 0);
        const QString shown = name->shownText();
        EXPECT_NE(shown, name->text()) << "cut";
        EXPECT_EQ(shown.front(), name->text().front());
        EXPECT_EQ(shown.back(), name->text().back());
        EXPECT_LE(QFontMetricsF(name->font()).horizontalAdvance(shown), name->width()) << shown.toStdString();
        EXPECT_LT(inkRight(shown, name->font(), name->width()), name->width()) << shown.toStdString();
    }
}

}  // namespace
}  // namespace lumenta
