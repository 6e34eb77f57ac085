// Controls change only when a person means them to: a wheel over a control
// scrolls the page it sits in, and keys on a closed picker open its menu
// rather than choose.
#include "LumentaApp/Kit/CommittingSlider.h"
#include "LumentaApp/Kit/MenuPicker.h"
#include "LumentaApp/Kit/SegmentedControl.h"
#include "LumentaApp/Kit/Switch.h"
#include "tests/app/support/ManualMainQueue.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace lumenta {
namespace {

// A page three times as tall as its scroll area, with one control in its
// middle, in view, and room to scroll either way.
class ScrolledPage {
public:
    explicit ScrolledPage(QWidget* control) {
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->addSpacing(400);
        column->addWidget(control, 0, Qt::AlignLeft);
        column->addSpacing(400);
        area.setWidget(page);
        area.setWidgetResizable(true);
        area.resize(320, 200);
        area.show();
        area.activateWindow();
        QApplication::setActiveWindow(&area);
        area.ensureWidgetVisible(control, 0, 80);
    }
    int scrolled() const { return area.verticalScrollBar()->value(); }

    QScrollArea area;
};

// One notch of the wheel down, over the middle of `control` (on the part of it
// under the pointer there, as the window system would send it).
void wheelNotch(QWidget* control) {
    QWidget* target = control;
    QPoint local = control->rect().center();
    if (QWidget* child = control->childAt(local)) {
        local = child->mapFrom(control, local);
        target = child;
    }
    QWheelEvent event(local, target->mapToGlobal(QPointF(local)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // As from the window system (sent as QTest sends keys): only such an
    // event goes on to the parents when the control ignores it, and gives the
    // focus to a control that takes it from the wheel.
    QSpontaneKeyEvent::setSpontaneous(&event);
    qApp->notify(target, &event);
}

// Each kind of value control of the kit, with every signal a view acts on
// counted in `sent`.
struct ControlCase {
    const char* what;
    std::function<QWidget*(MainQueue& queue, int& sent)> make;
    std::function<QString(QWidget*)> shown;
    // While it has the focus the wheel steps it.
    bool stepsWhenFocused;
};

const ControlCase kControls[] = {
    {"picker",
     [](MainQueue&, int& sent) -> QWidget* {
         auto* picker = new MenuPicker;
         picker->setEntries({QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Below")});
         picker->setSelectedIndex(1);
         QObject::connect(picker, &MenuPicker::picked, [&sent] { ++sent; });
         QObject::connect(picker, &QComboBox::activated, [&sent] { ++sent; });
         return picker;
     },
     [](QWidget* control) { return static_cast<MenuPicker*>(control)->currentText(); }, false},
    {"slider",
     [](MainQueue& queue, int& sent) -> QWidget* {
         auto* slider = new CommittingSlider(queue);
         slider->setFixedWidth(200);
         slider->setRange(0, 1);
         slider->setDoubleValue(0.5);
         slider->setCommittedValue(0.5);
         QObject::connect(slider, &CommittingSlider::commit, [&sent] { ++sent; });
         QObject::connect(slider, &CommittingSlider::valueEdited, [&sent] { ++sent; });
         return slider;
     },
     [](QWidget* control) { return QString::number(static_cast<CommittingSlider*>(control)->doubleValue()); },
     true},
    {"segmented control",
     [](MainQueue&, int& sent) -> QWidget* {
         auto* segments = new SegmentedControl({QStringLiteral("Overlay"), QStringLiteral("Color table")});
         segments->setSelectedIndex(0);
         QObject::connect(segments, &SegmentedControl::picked, [&sent] { ++sent; });
         return segments;
     },
     [](QWidget* control) { return QString::number(static_cast<SegmentedControl*>(control)->selectedIndex()); },
     false},
    {"switch",
     [](MainQueue&, int& sent) -> QWidget* {
         auto* control = new Switch;
         QObject::connect(control, &Switch::toggled, [&sent] { ++sent; });
         return control;
     },
     [](QWidget* control) { return QString::number(static_cast<Switch*>(control)->isChecked()); }, false},
};

TEST(ControlInput, AWheelOverAControlScrollsThePageUnlessAFocusedSliderTakesIt) {
    for (const ControlCase& c : kControls) {
        for (const bool focused : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (focused ? ", focused" : ", without focus"));
            test::ManualMainQueue queue;
            int sent = 0;
            QWidget* control = c.make(queue, sent);
            ScrolledPage page(control);
            if (focused) control->setFocus();
            else page.area.setFocus();
            ASSERT_EQ(control->hasFocus(), focused);
            const QString before = c.shown(control);
            const int top = page.scrolled();

            wheelNotch(control);
            queue.advance(1);  // past any delayed commit

            if (focused && c.stepsWhenFocused) {
                EXPECT_NE(c.shown(control), before);
                EXPECT_GT(sent, 0);
                EXPECT_EQ(page.scrolled(), top);
            } else {
                EXPECT_EQ(c.shown(control), before);
                EXPECT_EQ(sent, 0);
                EXPECT_GT(page.scrolled(), top);
            }
            EXPECT_EQ(control->hasFocus(), focused) << "the wheel gives no focus";
        }
    }
}

// A shown, focused picker over four positions, showing "Right".
class ClosedPicker : public ::testing::Test {
protected:
    ClosedPicker() {
        picker.setEntries({QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Below"),
                           QStringLiteral("Above")});
        picker.setSelectedIndex(1);
        picker.show();
        picker.activateWindow();
        QApplication::setActiveWindow(&picker);
        picker.setFocus();
    }
    ~ClosedPicker() override { picker.hidePopup(); }
    bool open() const { return picker.view()->isVisible(); }

    MenuPicker picker;
    QSignalSpy activated{&picker, &QComboBox::activated};
    QSignalSpy picked{&picker, &MenuPicker::picked};
};

TEST_F(ClosedPicker, KeysOpenTheMenuOrChangeNothing) {
    struct Case {
        const char* what;
        std::function<void(QWidget*)> press;
        bool opens;
    } cases[] = {
        {"Down", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Down); }, true},
        {"Up", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Up); }, true},
        {"Alt+Down", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Down, Qt::AltModifier); }, true},
        {"Space", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Space); }, true},
        {"Return", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }, true},
        {"F4", [](QWidget* w) { QTest::keyClick(w, Qt::Key_F4); }, true},
        {"Left", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Left); }, false},
        {"Right", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Right); }, false},
        {"Page Up", [](QWidget* w) { QTest::keyClick(w, Qt::Key_PageUp); }, false},
        {"Page Down", [](QWidget* w) { QTest::keyClick(w, Qt::Key_PageDown); }, false},
        {"Home", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Home); }, false},
        {"End", [](QWidget* w) { QTest::keyClick(w, Qt::Key_End); }, false},
        {"a letter that starts an entry", [](QWidget* w) { QTest::keyClicks(w, QStringLiteral("b")); }, false},
        {"Ctrl+Down", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Down, Qt::ControlModifier); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.press(&picker);
        EXPECT_EQ(open(), c.opens);
        EXPECT_EQ(picker.currentText(), QStringLiteral("Right"));
        EXPECT_EQ(picker.selectedIndex(), 1);
        picker.hidePopup();
    }
    EXPECT_TRUE(activated.isEmpty());
    EXPECT_TRUE(picked.isEmpty());
}

TEST_F(ClosedPicker, AChoiceMadeInTheOpenMenuAppliesOnce) {
    struct Case {
        const char* what;
        std::function<void(QAbstractItemView*)> choose;
        int index;
    } cases[] = {
        {"Return", [](QAbstractItemView* menu) {
             QTest::keyClick(menu, Qt::Key_Down);
             QTest::keyClick(menu, Qt::Key_Return);
         }, 2},
        {"Space", [](QAbstractItemView* menu) {
             QTest::keyClick(menu, Qt::Key_Down);
             QTest::keyClick(menu, Qt::Key_Space);
         }, 3},
        {"a click", [](QAbstractItemView* menu) {
             // The menu takes no release within a double click's time of opening.
             QTest::qWait(QApplication::doubleClickInterval() + 50);
             const QRect item = menu->visualRect(menu->model()->index(0, 0));
             const QPoint spot(menu->viewport()->width() / 2, item.center().y());
             QTest::mouseMove(menu->viewport(), spot);
             QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, spot);
         }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        picked.clear();
        QTest::keyClick(&picker, Qt::Key_Down);
        ASSERT_TRUE(open());
        EXPECT_TRUE(picked.isEmpty()) << "opening the menu chooses nothing";
        c.choose(picker.view());
        EXPECT_FALSE(open());
        ASSERT_EQ(picked.count(), 1);
        EXPECT_EQ(picked.last().at(0).toInt(), c.index);
        EXPECT_EQ(picker.currentIndex(), c.index);
        picker.setSelectedIndex(c.index);  // the state follows the pick
    }

    // Choosing the entry already shown sends nothing.
    picked.clear();
    QTest::keyClick(&picker, Qt::Key_Down);
    QTest::keyClick(picker.view(), Qt::Key_Return);
    EXPECT_TRUE(picked.isEmpty());
}

}  // namespace
}  // namespace lumenta
