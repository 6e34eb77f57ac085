/*
 * Checks how FloatingPanel sizes itself to its content. Size changes are queued on a manually run
 * main queue and applied at its next turn. Several sizes in one turn collapse to the last one.
 * Sizes are rounded up, and empty, invalid or unchanged sizes are dropped. A queued job does not
 * outlive its panel. onResize runs once per applied resize, and the harness uses it to re-anchor
 * the panel under a fake status item.
 */
#include "LumentaApp/QtPlatform/FloatingPanel.h"
#include "LumentaApp/QtPlatform/PanelAnchor.h"
#include "tests/app/support/ManualMainQueue.h"

#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumenta {
namespace {

// Content whose preferred size the test sets.
class SizedContent final : public QWidget {
public:
    // The size hint reported until want() changes it.
    QSize wanted{320, 400};
    QSize sizeHint() const override { return wanted; }
    void want(QSize size) {
        wanted = size;
        // updateGeometry posts the layout request that tells the panel about the new hint.
        updateGeometry();
    }
};

// Sets up a shown panel anchored under a 40 × 24 item placed 200 px into the top of the primary
// screen's available area. By the end of setup the queue has already run, so each test starts from
// a settled panel.
struct Harness {
    test::ManualMainQueue queue;
    FloatingPanel panel{queue};
    SizedContent* content = new SizedContent;
    int resizes = 0;
    QRect item;

    Harness() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        item = QRect(screen.x() + 200, screen.y(), 40, 24);
        panel.setContent(content);
        // Re-anchoring on each resize keeps the panel's top edge fixed under the item while the
        // panel grows.
        panel.onResize = [this] {
            ++resizes;
            panel.anchorUnder(item);
        };
        panel.anchorUnder(item);
        panel.show();
        queue.runUntilIdle();
    }
};

TEST(FloatingPanel, TakesTheContentsSizeAndGrowsDownwardsUnderTheItem) {
    Harness h;
    EXPECT_EQ(h.panel.size(), QSize(320, 400));
    EXPECT_EQ(h.content->geometry(), h.panel.rect());
    const QPoint top = h.panel.pos();
    // The panel's top sits kGap below the item's bottom edge.
    EXPECT_EQ(top.y(), h.item.y() + h.item.height() + PanelAnchor::kGap);

    h.content->want(QSize(320, 520));
    QCoreApplication::sendPostedEvents();  // the layout request reaches the panel
    // Delivering the layout request only schedules the resize. The panel keeps its old size until
    // the queue runs.
    EXPECT_EQ(h.panel.size(), QSize(320, 400));  // applied on the queue's next turn
    h.queue.runUntilIdle();
    EXPECT_EQ(h.panel.size(), QSize(320, 520));
    EXPECT_EQ(h.panel.pos(), top);
    EXPECT_EQ(h.content->geometry(), h.panel.rect());
    EXPECT_EQ(h.resizes, 1);
}

TEST(FloatingPanel, TwoSizesInOneTurnApplyOnlyTheLast) {
    Harness h;
    h.panel.contentSizeChanged(QSizeF(320, 450));
    h.panel.contentSizeChanged(QSizeF(319.2, 500.01));
    h.queue.runUntilIdle();
    // The last size wins, and each side is rounded up: 319.2 becomes 320 and 500.01 becomes 501.
    EXPECT_EQ(h.panel.size(), QSize(320, 501));  // rounded up
    EXPECT_EQ(h.panel.targetSize(), QSize(320, 501));
    EXPECT_EQ(h.resizes, 1);
}

TEST(FloatingPanel, IgnoresEmptyInvalidAndRepeatedSizes) {
    Harness h;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The sizes are rejected for these reasons: a zero side, a negative side, NaN, infinity, an
    // absurdly large width, the current size, and 319.5 × 399.5, which rounds up to the current
    // size.
    for (const QSizeF& size : {QSizeF(0, 300), QSizeF(300, -1), QSizeF(nan, 300), QSizeF(300, inf), QSizeF(1e12, 300),
                               QSizeF(320, 400), QSizeF(319.5, 399.5)})
        h.panel.contentSizeChanged(size);
    h.queue.runUntilIdle();
    EXPECT_EQ(h.panel.size(), QSize(320, 400));
    EXPECT_EQ(h.resizes, 0);

    // A size that comes back to the panel's own before the turn changes nothing either.
    h.panel.contentSizeChanged(QSizeF(320, 600));
    // A later size that returns to the current one cancels the 600 request queued before it.
    h.panel.contentSizeChanged(QSizeF(320, 400));
    h.queue.runUntilIdle();
    EXPECT_EQ(h.panel.size(), QSize(320, 400));
    EXPECT_EQ(h.resizes, 0);
}

// A size change is queued and the panel is destroyed before the queue runs. The job is expected to
// leave nothing pending behind it.
TEST(FloatingPanel, AWorkGoneWithThePanelIsDropped) {
    test::ManualMainQueue queue;
    auto panel = std::make_unique<FloatingPanel>(queue);
    panel->contentSizeChanged(QSizeF(300, 300));
    panel.reset();
    queue.runUntilIdle();
    EXPECT_EQ(queue.pending(), 0u);
}

TEST(FloatingPanel, IsAFramelessToolWindowShownWithoutActivating) {
    test::ManualMainQueue queue;
    FloatingPanel panel(queue);
    const Qt::WindowFlags flags = panel.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    // Masking with WindowType_Mask checks that the window type is exactly Tool, apart from the
    // hint flags.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(panel.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(panel.testAttribute(Qt::WA_TranslucentBackground));
}

}  // namespace
}  // namespace lumenta
