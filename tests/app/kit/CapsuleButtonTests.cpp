#include "LumentaApp/Kit/CapsuleButton.h"
#include "LumentaApp/Kit/Look.h"
#include "tests/app/kit/KitPalettes.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

// Columns of `image` holding ink darker than the capsule's fill, within [from, to).
int inkedColumns(const QImage& image, int from, int to) {
    int count = 0;
    for (int x = from; x < to; ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 110) {
                ++count;
                break;
            }
    return count;
}

TEST(CapsuleButton, DrawsItsSymbolBeforeTheTitle) {
    for (const char* symbol : {"menubar.rectangle", "pip.enter", "pip.exit"}) {
        CapsuleButton plain(QStringLiteral("Set as Main"));
        CapsuleButton marked(QStringLiteral("Set as Main"));
        marked.setSymbol(QString::fromLatin1(symbol));
        EXPECT_EQ(marked.property("symbol").toString(), symbol);
        for (CapsuleButton* button : {&plain, &marked}) {
            button->setPalette(test::lightPalette());
            button->resize(button->sizeHint());
        }
        // Room for the symbol and its gap, the title whole.
        EXPECT_GT(marked.sizeHint().width(), plain.sizeHint().width() + QFontMetrics(marked.font()).ascent()) << symbol;
        const QImage drawn = marked.grab().toImage();
        const QImage bare = plain.grab().toImage();
        // The symbol sits in the leading part, where the plain button begins its text further right.
        const int lead = (marked.width() - plain.width()) + 10;
        EXPECT_GT(inkedColumns(drawn, 10, lead), 4) << symbol;
        // The title is still drawn whole after it: as much ink as without the symbol.
        EXPECT_NEAR(inkedColumns(drawn, lead, drawn.width()), inkedColumns(bare, 10, bare.width()), 4) << symbol;
    }
}

TEST(CapsuleButton, RemovingTheSymbolGivesBackItsRoom) {
    CapsuleButton plain(QStringLiteral("Move"));
    const QSize size = plain.sizeHint();
    plain.setSymbol({});
    EXPECT_EQ(plain.sizeHint(), size);
    plain.setSymbol(QStringLiteral("pip.enter"));
    plain.setSymbol({});
    EXPECT_EQ(plain.sizeHint(), size);
}

}  // namespace
}  // namespace lumenta
