// Return, Escape and the focus of the menu-bar panel around a change that
// waits for its answer. The panel sits in a window of its own, as it does in
// the app, so a key with no focused control goes to that window.

#include "LumentaApp/Kit/KitButton.h"
#include "LumentaApp/Menu/MenuChoiceGrid.h"
#include "LumentaApp/Menu/MenuDisplayDetail.h"
#include "LumentaApp/Menu/MenuDisplayRow.h"
#include "LumentaApp/Menu/MenuPendingCard.h"
#include "LumentaApp/Menu/MenuResolutionSections.h"
#include "LumentaApp/Menu/MenuRowButton.h"
#include "LumentaApp/QtPlatform/Announcer.h"
#include "tests/app/menu/MenuPanelRig.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

using test::PanelRig;
using test::StoreHarness;
using test::otherMode;

enum class Outcome { waits, kept, reverted };

// The panel in its window, active, over three displays.
struct HostedPanel {
    HostedPanel() {
        window.setObjectName(QStringLiteral("StatusPanel"));
        rig.panel->setParent(&window);
        rig.panel->show();
        window.resize(rig.panel->sizeHint());
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        settle();
    }
    ~HostedPanel() { rig.panel->setParent(nullptr); }

    AppStore& store() { return rig.store(); }
    MenuPanel& panel() { return *rig.panel; }
    QWidget* focus() const { return window.focusWidget(); }
    void settle() {
        QCoreApplication::sendPostedEvents();
        rig.panel->resize(rig.panel->sizeHint());
        window.resize(rig.panel->size());
        QCoreApplication::sendPostedEvents();
    }
    void open(const std::optional<std::string>& id) {
        panel().navigate(id, false);
        settle();
    }
    void startChange() {
        original = rig.display("ext").currentMode->id;
        store().changeMode(otherMode(rig.display("ext")), rig.display("ext"));
        settle();
        ASSERT_TRUE(store().hasPendingChange());
    }
    Outcome outcome() {
        if (store().hasPendingChange()) return Outcome::waits;
        return rig.display("ext").currentMode->id == original ? Outcome::reverted : Outcome::kept;
    }
    // Presses `key` where the focus is: the window when nothing has it.
    void press(Qt::Key key) {
        QTest::keyClick(focus() ? focus() : &window, key);
        settle();
    }

    PanelRig rig{{StoreHarness::builtInDisplay(), StoreHarness::external("ext"), StoreHarness::external("other")}};
    QWidget window;
    std::string original;
};

KitButton* otherResolutionTile(PanelRig& rig) {
    const DisplayMode target = otherMode(rig.display("ext"));
    for (KitButton* tile : rig.panel->detail()->sections()->resolutions()->buttons())
        if (tile->text() == QString::number(target.width) + QStringLiteral(" × ") + QString::number(target.height))
            return tile;
    return nullptr;
}

// Space on Display On or on a resolution tile starts a change and disables the
// control: the focus goes to the card's Revert, Escape reverts, and the focus
// goes back to the control.
TEST(MenuPanelAnswerKeys, AChangeFromTheKeyboardCanBeRevertedWithEscapeAndTheFocusComesBack) {
    for (const char* control : {"power", "tile"}) {
        SCOPED_TRACE(control);
        HostedPanel hosted;
        hosted.open("ext");
        QWidget* target = std::string(control) == "power"
                              ? hosted.panel().detail()->findChild<QWidget*>(QStringLiteral("power"))
                              : otherResolutionTile(hosted.rig);
        ASSERT_NE(target, nullptr);
        const Display before = hosted.rig.display("ext");
        target->setFocus(Qt::TabFocusReason);
        hosted.press(Qt::Key_Space);
        ASSERT_TRUE(hosted.store().hasPendingChange());
        ASSERT_FALSE(target->isEnabled());
        ASSERT_NE(hosted.focus(), nullptr) << "nothing in the panel has the focus";
        EXPECT_EQ(hosted.focus(), hosted.panel().pendingCard()->leading());

        hosted.press(Qt::Key_Escape);
        EXPECT_FALSE(hosted.store().hasPendingChange());
        EXPECT_TRUE(hosted.rig.display("ext").isEnabled);
        EXPECT_EQ(hosted.rig.display("ext").currentMode->id, before.currentMode->id);
        EXPECT_EQ(hosted.focus(), target);
    }
}

// Wherever the focus is in the panel, or with none, Escape reverts; Return
// presses the focused button, and keeps where nothing takes it.
TEST(MenuPanelAnswerKeys, EscapeRevertsFromAnywhereAndReturnPressesTheFocusedButton) {
    const struct Case {
        const char* page;   // "list" or a display's detail
        const char* focus;  // empty for none
        Qt::Key key;
        Outcome outcome;
        const char* pageAfter;
    } cases[] = {
        {"list", "", Qt::Key_Escape, Outcome::reverted, "list"},
        {"list", "pendingLeading", Qt::Key_Escape, Outcome::reverted, "list"},
        {"list", "pendingTrailing", Qt::Key_Escape, Outcome::reverted, "list"},
        {"list", "row", Qt::Key_Escape, Outcome::reverted, "list"},
        {"ext", "back", Qt::Key_Escape, Outcome::reverted, "ext"},
        {"list", "", Qt::Key_Return, Outcome::kept, "list"},
        {"list", "pendingLeading", Qt::Key_Return, Outcome::reverted, "list"},
        {"list", "pendingTrailing", Qt::Key_Return, Outcome::kept, "list"},
        {"list", "row", Qt::Key_Return, Outcome::waits, "other"},
        {"ext", "back", Qt::Key_Return, Outcome::waits, "list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + ", focus on " + c.focus + ", " + QKeySequence(c.key).toString().toStdString());
        HostedPanel hosted;
        hosted.open(std::string(c.page) == "list" ? std::nullopt : std::optional<std::string>(c.page));
        hosted.startChange();
        QWidget* target = nullptr;
        if (std::string(c.focus) == "row") {
            target = hosted.panel().row("other")->header();
        } else if (*c.focus) {
            target = hosted.panel().findChild<QWidget*>(QString::fromLatin1(c.focus));
        }
        if (target) {
            target->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(hosted.focus(), target);
        } else if (QWidget* focus = hosted.focus()) {
            focus->clearFocus();
        }
        hosted.press(c.key);
        EXPECT_EQ(static_cast<int>(hosted.outcome()), static_cast<int>(c.outcome));
        EXPECT_EQ(hosted.store().menuDetailID().value_or("list"), c.pageAfter);
        QWidget* focus = hosted.focus();
        if (!focus) {
            ADD_FAILURE() << "the focus fell out of the panel";
            continue;
        }
        EXPECT_TRUE(focus->isVisible() && focus->isEnabled()) << focus->objectName().toStdString();
    }
}

// The panel's announcement leaves with the card it spoke of.
TEST(MenuPanelAnswerKeys, TheAnnouncementEndsWithTheChange) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep ? "Keep" : "Revert");
        HostedPanel hosted;
        hosted.panel().setAnnouncer(std::make_shared<Announcer>(&hosted.panel()));
        hosted.startChange();
        hosted.rig.harness.advance(3);
        hosted.settle();
        keep ? hosted.store().confirm() : hosted.store().revert();
        hosted.settle();
        for (QWidget* element : hosted.window.findChildren<QWidget*>(QStringLiteral("announcement")))
            EXPECT_FALSE(element->isVisible()) << element->accessibleName().toStdString();
    }
}

}  // namespace
}  // namespace lumenta
