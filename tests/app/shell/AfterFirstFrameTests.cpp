// Work held back until a window's first frame runs once that frame is painted,
// and is not held by a window that never paints.

#include "LumentaApp/Shell/AfterFirstFrame.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace lumenta {
namespace {

// A window that notes, as it paints, whether the work has already run.
class Window final : public QWidget {
public:
    // Holds a reference to the test's flag, so the flag must outlive the window. The size gives
    // the window an area to paint.
    explicit Window(const bool& ran) : ran_(ran) { resize(200, 100); }
    int paints = 0;
    bool ranBeforeFirstPaint = false;

protected:
    void paintEvent(QPaintEvent*) override {
        // Samples the flag only at the first paint; the counter still counts every later paint.
        if (paints++ == 0) ranBeforeFirstPaint = ran_;
    }

private:
    const bool& ran_;
};

TEST(AfterFirstFrame, TheWorkRunsOnceTheShownWindowHasPainted) {
    bool ran = false;
    int runs = 0;
    Window window(ran);
    window.show();
    // Queued after show(), so the first paint is still pending and the work must not run yet.
    AfterFirstFrame::run(window, [&] {
        ran = true;
        ++runs;
    });
    EXPECT_FALSE(ran) << "not at once";
    // Allowing only half of the longest wait means the work has to follow the paint and cannot
    // come from the longest-wait fallback.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ran; }, AfterFirstFrame::kLongestWaitMs / 2));
    EXPECT_GE(window.paints, 1);
    EXPECT_FALSE(window.ranBeforeFirstPaint);
    // A repaint after the work must not run it again, so runs stays at 1.
    window.update();
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstFrame, AWindowThatDoesNotPaintDoesNotHoldTheWork) {
    struct Case {
        const char* what;
        bool show;
        bool hideBeforePainting;
    } cases[] = {
        {"not shown", false, false},
        {"hidden before it paints", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool ran = false;
        Window window(ran);
        if (c.show) window.show();
        AfterFirstFrame::run(window, [&] { ran = true; });
        if (c.hideBeforePainting) window.hide();
        EXPECT_FALSE(ran) << "not at once";
        // Also within half the longest wait: a window that is never shown, or is hidden before
        // painting, must not hold the work until the longest wait.
        EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, AfterFirstFrame::kLongestWaitMs / 2));
    }
}

TEST(AfterFirstFrame, WorkOfAWindowThatGoesFirstNeverRuns) {
    bool ran = false;
    auto window = std::make_unique<Window>(ran);
    window->show();
    AfterFirstFrame::run(*window, [&] { ran = true; });
    // The window is destroyed before its work can run. Waiting 100 ms past kLongestWaitMs shows
    // the work is dropped, not just late.
    window.reset();
    QTest::qWait(AfterFirstFrame::kLongestWaitMs + 100);
    EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace lumenta
