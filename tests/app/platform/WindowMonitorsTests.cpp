#include "LumentaApp/QtPlatform/EscapeKeyMonitor.h"
#include "LumentaApp/QtPlatform/OutsideClickMonitor.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

TEST(OutsideClickMonitor, FocusLeavingAllOurWindowsCountsMovingBetweenThemDoesNot) {
    QWidget panel;
    QWidget mainWindow;
    panel.show();
    mainWindow.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));

    OutsideClickMonitor monitor;
    QSignalSpy outside(&monitor, &OutsideClickMonitor::clickedOutside);
    monitor.start();

    // A click in our own main window.
    mainWindow.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
    EXPECT_TRUE(outside.isEmpty());

    // The focus goes to no window of ours, or the app stops being active: another
    // application took the click. (The offscreen platform never reports either by
    // itself, so the test sends what the system would.)
    emit qGuiApp->focusWindowChanged(nullptr);
    EXPECT_EQ(outside.size(), 1);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(outside.size(), 2);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(outside.size(), 2);

    outside.clear();
    monitor.simulateOutsideClick();
    EXPECT_EQ(outside.size(), 1);

    // Not watching while the panel is closed.
    monitor.stop();
    monitor.simulateOutsideClick();
    emit qGuiApp->focusWindowChanged(nullptr);
    EXPECT_EQ(outside.size(), 1);
}

TEST(EscapeKeyMonitor, ConsumesEscapeOnlyWhenTheHandlerActs) {
    QWidget window;
    auto* field = new QLineEdit(&window);
    window.show();
    field->setFocus();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    bool pending = true;
    int closes = 0;
    EscapeKeyMonitor monitor([&] {
        if (pending) return false;  // handed on to the content
        ++closes;
        return true;
    });
    monitor.start();

    // The content sees Escape while a change is pending; here it clears the field.
    struct EscapeSpy : QObject {
        int seen = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) ++seen;
            return false;
        }
    } spy;
    field->installEventFilter(&spy);

    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(spy.seen, 1);

    pending = false;
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(spy.seen, 1);  // consumed before it reached the content

    QTest::keyClick(field, Qt::Key_A);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(field->text(), "a");

    monitor.stop();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(spy.seen, 2);
}

}  // namespace
}  // namespace lumenta
