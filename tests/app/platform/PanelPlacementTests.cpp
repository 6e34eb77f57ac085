#include "LumentaApp/QtPlatform/FloatingPanel.h"
#include "LumentaApp/QtPlatform/PanelAnchor.h"
#include "tests/app/support/ManualMainQueue.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

TEST(PanelAnchor, APanelOfKnownHeightStaysInsideTheVisibleArea) {
    const QRect visible(0, 24, 1920, 1056);
    const QSize panel(300, 500);
    const QRect item(0, 0, 0, 0);
    struct Case {
        const char* name;
        QPoint anchor;
        QPoint expected;
    } cases[] = {
        {"top left corner", {0, 24}, {6, 28}},
        {"top edge", {900, 24}, {900, 28}},
        {"top right corner", {1919, 24}, {1920 - 300 - 6, 28}},
        {"left edge, middle", {0, 500}, {6, 504}},
        {"right edge, middle", {1919, 500}, {1920 - 300 - 6, 504}},
        // Too low to fit under the anchor: above it instead.
        {"left edge, low", {0, 700}, {6, 700 - 4 - 500}},
        {"bottom left corner", {0, 1079}, {6, 1079 - 4 - 500}},
        {"bottom edge", {900, 1079}, {900, 1079 - 4 - 500}},
        {"bottom right corner", {1919, 1079}, {1920 - 300 - 6, 1079 - 4 - 500}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = PanelAnchor::topLeft(QRect(c.anchor, item.size()), visible, panel);
        EXPECT_EQ(at, c.expected);
        EXPECT_TRUE(visible.contains(QRect(at, panel)));
    }
    // Fitting neither under nor over the anchor: see PanelFrame (it keeps off
    // the anchor and becomes as tall as the room there).
}

class SizedContent final : public QWidget {
public:
    QSize wanted{300, 200};
    QSize sizeHint() const override { return wanted; }
    void want(QSize size) {
        wanted = size;
        updateGeometry();
    }
};

TEST(FloatingPanel, AResizeKeepsTheAnchorTheCursorHadWhenItOpened) {
    test::ManualMainQueue queue;
    FloatingPanel panel(queue);
    auto* content = new SizedContent;
    panel.setContent(content);
    panel.onResize = [&panel] { panel.keepAnchored(std::nullopt); };
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QCursor::setPos(area.topLeft() + QPoint(400, 10));
    panel.anchorUnder(std::nullopt);  // a tray: no frame, the pointer
    panel.show();
    const QPoint opened = panel.pos();
    // The pointer moves over the panel; the card appears and goes again.
    QCursor::setPos(panel.geometry().center());
    for (const QSize size : {QSize(300, 320), QSize(300, 200)}) {
        content->want(size);
        QCoreApplication::sendPostedEvents();
        queue.runUntilIdle();
        EXPECT_EQ(panel.size(), size);
        EXPECT_EQ(panel.pos(), opened);
    }
}

TEST(FloatingPanel, ItsEdgeShowsOverAWhiteWindowInTheLightPalette) {
    test::ManualMainQueue queue;
    FloatingPanel panel(queue);
    QPalette light;
    light.setColor(QPalette::Window, Qt::white);
    light.setColor(QPalette::WindowText, Qt::black);
    panel.setPalette(light);
    panel.resize(300, 200);
    QImage picture(panel.size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);  // the window behind the panel
    {
        QPainter painter(&picture);
        panel.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
    // Halfway down the left edge the panel's border must differ from white.
    const QColor edge = picture.pixelColor(0, 100);
    EXPECT_LT(edge.lightness(), 230) << edge.name().toStdString();
}

// Without a compositor (many X11 sessions) the transparent corners would show
// black: the panel is cut to its rounded outline, and follows it on resizes.
// With one it keeps its soft, blended edge.
TEST(FloatingPanel, IsCutToItsOutlineWhereNothingBlendsItsCorners) {
    for (const bool compositing : {false, true}) {
        SCOPED_TRACE(compositing ? "compositing" : "no compositor");
        test::ManualMainQueue queue;
        FloatingPanel panel(queue);
        panel.isCompositing = [compositing] { return compositing; };
        auto* content = new SizedContent;
        panel.setContent(content);
        panel.show();
        EXPECT_EQ(panel.mask().isEmpty(), compositing);
        content->want(QSize(300, 420));
        QCoreApplication::sendPostedEvents();
        queue.runUntilIdle();
        ASSERT_EQ(panel.size(), QSize(300, 420));
        if (compositing) continue;
        const QRegion mask = panel.mask();
        for (const QPoint corner : {QPoint(0, 0), QPoint(299, 0), QPoint(0, 419), QPoint(299, 419)}) {
            EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
        }
        EXPECT_TRUE(mask.contains(QPoint(150, 2)));
        EXPECT_TRUE(mask.contains(QPoint(150, 417))) << "the cut follows the new height";
        EXPECT_TRUE(mask.contains(QPoint(1, 210)));
    }
}

}  // namespace
}  // namespace lumenta
