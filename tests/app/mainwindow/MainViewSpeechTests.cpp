// What the main window speaks to a screen reader as a change goes through its
// countdown, and where the focus goes when the control that had it is gone.
// (What reaches the accessibility bus is checked in the live run.)

#include "LumentaApp/MainWindow/MainView.h"
#include "LumentaApp/QtPlatform/Announcer.h"
#include "tests/app/menu/MenuPanelRig.h"
#include "tests/app/support/MainWindowRig.h"
#include "tests/support/Builders.h"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

const QString kAsked = QStringLiteral("Keep these display settings? Reverting in 20 seconds.");

struct Speaking {
    Speaking() {
        window.view->setAnnouncer(announcer);
        window.settle();
    }
    AppStore& store() { return window.store(); }
    void startChange() {
        const Display& external = test::find(store().displays(), "ext");
        store().changeMode(test::otherMode(external), external);
        window.settle();
    }
    void pass(double seconds) {
        window.harness.advance(seconds);
        window.settle();
    }

    test::MainWindowRig window{{test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext")}};
    std::shared_ptr<test::RecordingAnnouncer> announcer = std::make_shared<test::RecordingAnnouncer>();
};

TEST(MainViewSpeech, AChangeIsSpokenWhenItBeginsAndWhenItsCountdownEnds) {
    const struct Case {
        const char* name;
        std::function<void(Speaking&)> end;
        std::vector<QString> spokenAtTheEnd;
    } cases[] = {
        {"the deadline reverts", [](Speaking& s) { s.pass(20); }, {QStringLiteral("Unconfirmed display change reverted.")}},
        {"Keep", [](Speaking& s) { s.store().confirm(); }, {}},
        {"Revert", [](Speaking& s) { s.store().revert(); }, {}},
        {"the restore fails",
         [](Speaking& s) {
             s.window.harness.backend->failApply(DisplayError::backend("The display did not answer."));
             s.pass(20);
         },
         {QString::fromUtf8("Couldn’t restore the previous settings. Try again, or keep the displays as they are now.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Speaking speaking;
        speaking.startChange();
        EXPECT_EQ(speaking.announcer->spoken, std::vector<QString>{kAsked});
        // The next seconds are not spoken again.
        speaking.pass(3);
        EXPECT_EQ(speaking.announcer->spoken.size(), 1u);
        speaking.announcer->spoken.clear();
        c.end(speaking);
        EXPECT_EQ(speaking.announcer->spoken, c.spokenAtTheEnd);
    }
}

TEST(MainViewSpeech, AMessageIsSpokenOnceUnlessAChangeIsPending) {
    Speaking speaking;
    speaking.store().setNotice(std::string("Found 2 displays."));
    speaking.window.settle();
    speaking.store().setNotice(std::string("Found 2 displays."));
    speaking.window.settle();
    EXPECT_EQ(speaking.announcer->spoken, std::vector<QString>{QStringLiteral("Found 2 displays.")});
    speaking.announcer->spoken.clear();
    speaking.startChange();
    speaking.store().setErrorMessage(std::string("Broken."));
    speaking.window.settle();
    EXPECT_EQ(speaking.announcer->spoken, std::vector<QString>{kAsked}) << "the question covers the message";
}

// A closed window says nothing; opened on a waiting change, it asks the
// question with the seconds left, and leaves a message it missed unsaid.
TEST(MainViewSpeech, AClosedWindowIsSilentAndAsksAfreshWhenOpened) {
    Speaking speaking;
    speaking.window.view->hide();
    speaking.store().setNotice(std::string("Found 2 displays."));
    speaking.startChange();
    speaking.pass(5);
    EXPECT_TRUE(speaking.announcer->spoken.empty());
    speaking.window.view->show();
    speaking.window.settle();
    EXPECT_EQ(speaking.announcer->spoken,
              std::vector<QString>{QStringLiteral("Keep these display settings? Reverting in 15 seconds.")});
    speaking.store().confirm();
    speaking.window.settle();
    EXPECT_EQ(speaking.announcer->spoken.size(), 1u) << "the notice was missed while closed";
}

// With another window of the app in front (the panel), that one speaks.
TEST(MainViewSpeech, SilentBehindAnotherWindowOfTheApp) {
    Speaking speaking;
    QWidget front;
    front.show();
    QApplication::setActiveWindow(&front);
    ASSERT_EQ(QApplication::activeWindow(), &front);
    speaking.startChange();
    speaking.pass(20);
    EXPECT_TRUE(speaking.announcer->spoken.empty());
    QApplication::setActiveWindow(nullptr);
}

// The speaker's element: named with the current words, renewed as the
// countdown runs, of the notification role.
TEST(MainViewSpeech, TheStandingWordsFollowTheCountdown) {
    test::MainWindowRig window({test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext")});
    const Display& external = test::find(window.store().displays(), "ext");
    window.store().changeMode(test::otherMode(external), external);
    window.settle();
    auto* element = window.view->findChild<QWidget*>(QStringLiteral("announcement"));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->accessibleName(), kAsked);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(element)->role(), QAccessible::Notification);
    window.harness.advance(7);
    window.settle();
    EXPECT_EQ(element->accessibleName(), QStringLiteral("Keep these display settings? Reverting in 13 seconds."));
}

// The control that had the focus is deleted while a change is pending: the
// focus goes to Keep; with no change pending, to the page's first control.
TEST(MainViewSpeech, TheFocusStaysInTheWindowWhenItsControlGoes) {
    for (const bool pending : {true, false}) {
        SCOPED_TRACE(pending ? "pending" : "no change");
        test::MainWindowRig window({test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext")});
        window.select(SidebarItem::display("ext"));
        if (pending) {
            const Display& external = test::find(window.store().displays(), "ext");
            window.store().changeMode(test::otherMode(external), external);
            window.settle();
        }
        auto* doomed = new QPushButton(QStringLiteral("Doomed"), window.view->detail());
        doomed->show();
        doomed->setFocus();
        ASSERT_EQ(window.view->window()->focusWidget(), doomed);
        delete doomed;
        window.settle();
        QWidget* focus = window.view->window()->focusWidget();
        ASSERT_NE(focus, nullptr);
        if (pending) {
            EXPECT_EQ(focus->objectName(), QStringLiteral("keep"));
        } else {
            EXPECT_TRUE(window.view->detail()->isAncestorOf(focus)) << focus->objectName().toStdString();
        }
    }
}

}  // namespace
}  // namespace lumenta
