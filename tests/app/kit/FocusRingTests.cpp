// When focus rings show: keys that move around or act turn them on, the
// pointer turns them off; modifiers alone and shortcuts change nothing.
#include "LumentaApp/Kit/FocusRing.h"
#include "LumentaApp/Kit/Switch.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace lumenta {
namespace {

TEST(FocusRing, KeysShowRingsAndThePointerHidesThem) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new Switch(&window);
    auto* second = new Switch(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    second->setFocus();

    struct Step {
        const char* what;
        std::function<void()> input;
        bool before;
        bool after;
    } steps[] = {
        {"a press of the pointer", [&] { QTest::mouseClick(first, Qt::LeftButton); }, true, false},
        {"Tab", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }, false, true},
        {"a pointer press elsewhere", [&] { QTest::mouseClick(&window, Qt::LeftButton, {}, {1, 1}); }, true, false},
        {"Shift alone", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift); }, false, false},
        {"a shortcut", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Q, Qt::ControlModifier); }, false,
         false},
        {"Space", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); }, false, true},
        {"an arrow after a press", [&] {
             QTest::mouseClick(&window, Qt::LeftButton, {}, {1, 1});
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
         }, true, true},
    };
    FocusRing::setKeyboardInUse(true);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        FocusRing::setKeyboardInUse(step.before);
        step.input();
        EXPECT_EQ(FocusRing::keyboardInUse(), step.after);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(FocusRing::visible(focused), step.after);
        EXPECT_FALSE(FocusRing::visible(focused == first ? second : first)) << "only the focused widget";
    }
    FocusRing::setKeyboardInUse(false);
}

}  // namespace
}  // namespace lumenta
