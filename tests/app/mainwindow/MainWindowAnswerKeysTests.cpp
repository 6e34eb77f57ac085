// Return, Escape and the focus of the main window around a change that waits
// for its answer, as a person at the keyboard meets them.

#include "LumentaApp/Kit/ChipButton.h"
#include "LumentaApp/Kit/SegmentedControl.h"
#include "LumentaApp/MainWindow/MainView.h"
#include "LumentaApp/MainWindow/Sidebar.h"
#include "tests/app/support/MainWindowRig.h"
#include "tests/support/Builders.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

enum class Outcome { waits, kept, reverted };

const char* describe(Outcome outcome) {
    switch (outcome) {
    case Outcome::waits: return "still waits";
    case Outcome::kept: return "kept";
    case Outcome::reverted: return "reverted";
    }
    return "?";
}

// The main window, active, over a built-in display and an external one.
struct Keyboard {
    Keyboard() {
        window.view->activateWindow();
        QApplication::setActiveWindow(window.view.get());
        window.settle();
    }
    AppStore& store() { return window.store(); }
    const Display& external() { return test::find(store().displays(), "ext"); }
    QWidget* find(const char* name) const { return window.view->findChild<QWidget*>(QString::fromLatin1(name)); }
    QWidget* focus() const { return window.view->window()->focusWidget(); }
    // A change of the external display's mode, started from no control.
    void startChange() {
        original = external().currentMode->id;
        store().changeMode(test::otherMode(external()), external());
        window.settle();
        ASSERT_TRUE(store().hasPendingChange());
    }
    Outcome outcome() {
        if (store().hasPendingChange()) return Outcome::waits;
        return external().currentMode->id == original ? Outcome::reverted : Outcome::kept;
    }
    // Presses `key` where the focus is (the window itself when nothing has it).
    void press(Qt::Key key) {
        QWidget* target = focus() ? focus() : window.view.get();
        QTest::keyClick(target, key);
        window.settle();
    }

    test::MainWindowRig window{{test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext")}};
    std::string original;
};

// Return presses the focused push button, whatever it says, and keeps the
// change only where the focus has no Return of its own; Escape reverts from
// anywhere. A text entry keeps both keys to itself.
TEST(MainWindowAnswerKeys, ReturnPressesTheFocusedButtonAndEscapeRevertsFromAnywhere) {
    const struct Case {
        const char* focus;  // object name; empty for no focus at all
        Qt::Key key;
        Outcome outcome;
    } cases[] = {
        {"revert", Qt::Key_Return, Outcome::reverted},
        {"revert", Qt::Key_Enter, Outcome::reverted},
        {"keep", Qt::Key_Return, Outcome::kept},
        {"refreshDisplays", Qt::Key_Return, Outcome::waits},
        {"sidebar", Qt::Key_Return, Outcome::kept},
        {"", Qt::Key_Return, Outcome::kept},
        {"presetName", Qt::Key_Return, Outcome::waits},
        {"revert", Qt::Key_Escape, Outcome::reverted},
        {"keep", Qt::Key_Escape, Outcome::reverted},
        {"refreshDisplays", Qt::Key_Escape, Outcome::reverted},
        {"sidebar", Qt::Key_Escape, Outcome::reverted},
        {"", Qt::Key_Escape, Outcome::reverted},
        {"presetName", Qt::Key_Escape, Outcome::waits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.focus) + " " + QKeySequence(c.key).toString().toStdString());
        Keyboard keys;
        keys.window.select(SidebarItem::page(AppPage::presets));
        keys.startChange();
        if (*c.focus) {
            QWidget* target = keys.find(c.focus);
            ASSERT_NE(target, nullptr);
            target->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(keys.focus(), target);
        } else if (QWidget* focus = keys.focus()) {
            focus->clearFocus();
        }
        if (auto* field = qobject_cast<QLineEdit*>(keys.focus())) field->setText(QStringLiteral("Desk"));
        keys.press(c.key);
        EXPECT_EQ(keys.outcome(), c.outcome) << describe(keys.outcome());
        if (std::string(c.focus) == "refreshDisplays" && c.key == Qt::Key_Return) {
            EXPECT_EQ(keys.store().notice(), std::optional<std::string>("Found 2 displays."));
        }
    }
}

// Return presses a focused push button with no change waiting too.
TEST(MainWindowAnswerKeys, ReturnPressesAFocusedButtonWithNoChangeWaiting) {
    Keyboard keys;
    QWidget* refresh = keys.find("refreshDisplays");
    refresh->setFocus(Qt::TabFocusReason);
    keys.press(Qt::Key_Return);
    EXPECT_EQ(keys.store().notice(), std::optional<std::string>("Found 2 displays."));
}

// Space on a rotation segment starts a change and disables the segment: the
// focus goes to Revert, and back to the segment however the change ends.
TEST(MainWindowAnswerKeys, TheFocusGoesToRevertAndBackToTheControlThatStartedTheChange) {
    const struct Case {
        const char* name;
        std::function<void(Keyboard&)> end;
        Outcome outcome;
    } cases[] = {
        {"Return on Revert", [](Keyboard& k) { k.press(Qt::Key_Return); }, Outcome::reverted},
        {"Escape", [](Keyboard& k) { k.press(Qt::Key_Escape); }, Outcome::reverted},
        {"Tab to Keep, Return",
         [](Keyboard& k) {
             k.press(Qt::Key_Tab);
             ASSERT_EQ(k.focus()->objectName(), QStringLiteral("keep"));
             k.press(Qt::Key_Return);
         },
         Outcome::kept},
        {"the deadline",
         [](Keyboard& k) {
             k.window.harness.advance(20);
             k.window.settle();
         },
         Outcome::reverted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Keyboard keys;
        keys.window.select(SidebarItem::display("ext"));
        keys.original = keys.external().currentMode->id;
        auto* rotation = keys.window.view->findChild<SegmentedControl*>(QStringLiteral("rotation"));
        ASSERT_NE(rotation, nullptr);
        QWidget* segment = rotation->segment(1);
        segment->setFocus(Qt::TabFocusReason);
        keys.press(Qt::Key_Space);
        ASSERT_TRUE(keys.store().hasPendingChange());
        ASSERT_FALSE(segment->isEnabled());
        ASSERT_NE(keys.focus(), nullptr);
        EXPECT_EQ(keys.focus()->objectName(), QStringLiteral("revert"));

        c.end(keys);
        EXPECT_FALSE(keys.store().hasPendingChange());
        EXPECT_EQ(keys.external().rotation, c.outcome == Outcome::kept ? 90.0 : 0.0);
        EXPECT_EQ(keys.focus(), segment) << (keys.focus() ? keys.focus()->objectName().toStdString() : "no focus");
        // The next Space acts where the focus is heard: on the segment.
        if (c.outcome == Outcome::reverted) {
            keys.press(Qt::Key_Space);
            EXPECT_EQ(keys.external().rotation, 90.0);
            keys.store().revert();
        }
    }
}

// A focus the person moved on during the change stays where they put it; one
// left in the bar whose control has gone goes to the page's first control.
TEST(MainWindowAnswerKeys, WhereTheFocusGoesWhenTheChangeEndsAndItsControlIsNotThere) {
    for (const bool moved : {true, false}) {
        SCOPED_TRACE(moved ? "moved to the sidebar" : "control gone");
        Keyboard keys;
        keys.window.select(SidebarItem::display("ext"));
        auto* doomed = new QPushButton(QStringLiteral("Doomed"), keys.window.view->detail());
        doomed->show();
        doomed->setFocus(Qt::TabFocusReason);
        keys.startChange();
        if (moved) {
            keys.window.view->sidebar()->setFocus(Qt::TabFocusReason);
        } else {
            delete doomed;
            keys.window.settle();
            ASSERT_EQ(keys.focus()->objectName(), QStringLiteral("revert"));
        }
        keys.store().confirm();
        keys.window.settle();
        QWidget* focus = keys.focus();
        ASSERT_NE(focus, nullptr);
        if (moved) {
            EXPECT_EQ(focus, keys.window.view->sidebar());
        } else {
            EXPECT_TRUE(keys.window.view->detail()->isAncestorOf(focus)) << focus->objectName().toStdString();
            EXPECT_TRUE(focus->isVisible() && focus->isEnabled());
        }
    }
}

// The keep question's words leave the window with the change; the deadline's
// revert is said in their place.
TEST(MainWindowAnswerKeys, TheAnnouncementEndsWithTheChange) {
    const struct Case {
        const char* name;
        std::function<void(Keyboard&)> end;
        const char* standing;  // the words left showing, if any
    } cases[] = {
        {"Keep", [](Keyboard& k) { k.store().confirm(); }, nullptr},
        {"Revert", [](Keyboard& k) { k.store().revert(); }, nullptr},
        {"the deadline", [](Keyboard& k) { k.window.harness.advance(20); }, "Unconfirmed display change reverted."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Keyboard keys;
        keys.startChange();
        keys.window.harness.advance(4);
        keys.window.settle();
        c.end(keys);
        keys.window.settle();
        QStringList showing;
        for (QWidget* element : keys.window.view->findChildren<QWidget*>(QStringLiteral("announcement")))
            if (element->isVisible()) showing << element->accessibleName();
        EXPECT_EQ(showing, c.standing ? QStringList{QString::fromUtf8(c.standing)} : QStringList{});
    }
}

}  // namespace
}  // namespace lumenta
