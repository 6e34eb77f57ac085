#include "LumentaApp/Kit/SymbolPainter.h"
#include "LumentaApp/Kit/SymbolView.h"

#include <QIcon>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

// Every symbol name the app's views show.
const char* const kSymbolsTheViewsUse[] = {
    "arrow.clockwise",
    "arrow.down.circle",
    "arrow.down.circle.fill",
    "arrow.triangle.2.circlepath",
    "checkmark.circle",
    "checkmark.circle.fill",
    "chevron.left",
    "chevron.right",
    "clock.arrow.circlepath",
    "display",
    "display.2",
    "display.trianglebadge.exclamationmark",
    "doc.text.magnifyingglass",
    "ellipsis.circle",
    "exclamationmark.triangle",
    "exclamationmark.triangle.fill",
    "gearshape",
    "info.circle",
    "macwindow",
    "menubar.rectangle",
    "pip.enter",
    "pip.exit",
    "power",
    "rectangle.3.group",
    "rectangle.on.rectangle",
    "square.stack.3d.up",
    "star.fill",
    "stethoscope",
    "sun.max",
    "sun.min",
    "testtube.2",
    "trash",
    "xmark",
};

// Opaque pixels of a symbol drawn in black on a transparent 32 × 32 image.
int ink(const QString& name, bool* known = nullptr) {
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const bool drawn = SymbolPainter::paint(painter, QRectF(0, 0, 32, 32), name, Qt::black);
    painter.end();
    if (known) *known = drawn;
    int count = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) count += qAlpha(image.pixel(x, y)) > 128;
    return count;
}

TEST(SymbolPainter, EverySymbolTheViewsUseIsDrawnWithInk) {
    for (const char* name : kSymbolsTheViewsUse) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(SymbolPainter::knows(QString::fromUtf8(name)));
        bool known = false;
        const int pixels = ink(QString::fromUtf8(name), &known);
        EXPECT_TRUE(known);
        // Some ink, and not a solid block.
        EXPECT_GT(pixels, 25);
        EXPECT_LT(pixels, 32 * 32 * 3 / 4);
    }
    EXPECT_EQ(SymbolPainter::names().size(), qsizetype(std::size(kSymbolsTheViewsUse)));
}

TEST(SymbolPainter, AnUnknownNameIsReportedAndDrawsNothing) {
    for (const char* name : {"sun.maximum", "", "Display", "sun.max "}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(SymbolPainter::knows(QString::fromUtf8(name)));
        bool known = true;
        EXPECT_EQ(ink(QString::fromUtf8(name), &known), 0);
        EXPECT_FALSE(known);
    }
}

TEST(SymbolPainter, FilledFormsCutTheirMarkOutOfTheShape) {
    // The filled circle holds more ink than the outline, and its centre mark is
    // a hole, not drawn over.
    EXPECT_GT(ink(QStringLiteral("checkmark.circle.fill")), ink(QStringLiteral("checkmark.circle")));
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    SymbolPainter::paint(painter, QRectF(0, 0, 32, 32), QStringLiteral("arrow.down.circle.fill"), Qt::black);
    painter.end();
    EXPECT_LT(qAlpha(image.pixel(16, 14)), 64);  // on the arrow's shaft
    EXPECT_GT(qAlpha(image.pixel(8, 16)), 200);  // the disc beside it
}

// An icon made of a symbol is drawn afresh for the scale it shows at: what a
// button shows at 1.5 or 3 device pixels per point is the symbol drawn at that
// scale, not a 1x or 2x picture stretched to it.
TEST(SymbolPainter, AnIconIsDrawnAfreshAtEveryScale) {
    for (const int size : {12, 16}) {
        const QIcon icon = SymbolPainter::icon(QStringLiteral("ellipsis.circle"), Qt::black, size);
        for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
            SCOPED_TRACE(testing::Message() << size << " points at " << ratio);
            const QImage shown = icon.pixmap(QSize(size, size), ratio).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QImage drawn(QSize(size, size) * ratio, QImage::Format_ARGB32_Premultiplied);
            drawn.setDevicePixelRatio(ratio);
            drawn.fill(Qt::transparent);
            QPainter painter(&drawn);
            SymbolPainter::paint(painter, QRectF(0, 0, size, size), QStringLiteral("ellipsis.circle"), Qt::black);
            painter.end();
            ASSERT_EQ(shown.size(), drawn.size());
            EXPECT_EQ(shown.devicePixelRatio(), ratio);
            EXPECT_EQ(shown, drawn);
        }
    }
}

TEST(SymbolView, CarriesItsNameAsTheSymbolProperty) {
    SymbolView view(QStringLiteral("gearshape"), 20);
    EXPECT_EQ(view.property("symbol").toString(), QStringLiteral("gearshape"));
    view.setProperty("symbol", QStringLiteral("power"));
    EXPECT_EQ(view.symbol(), QStringLiteral("power"));
    EXPECT_EQ(view.sizeHint(), QSize(20, 20));
}

}  // namespace
}  // namespace lumenta
