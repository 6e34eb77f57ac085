// The panel's accessibility tree with a desktop bridge really on (run by
// `app_accessibility_live`; skipped offscreen, where Qt has no bridge).

#include "LumentaApp/Menu/MenuPendingCard.h"
#include "LumentaApp/QtPlatform/Announcer.h"
#include "tests/app/menu/MenuPanelRig.h"
#include "tests/app/support/AccessibilityProbe.h"

#include <QAccessible>
#include <QApplication>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

// Names of the objects under `iface` that a client finds showing.
void collectShowing(QAccessibleInterface* iface, QStringList& names) {
    if (!iface || !iface->isValid()) return;
    if (!iface->state().invisible) names << iface->text(QAccessible::Name);
    for (int index = 0; index < iface->childCount(); ++index) collectShowing(iface->child(index), names);
}

QStringList showingNames(QWidget* root) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    QStringList names;
    collectShowing(QAccessible::queryAccessibleInterface(root), names);
    return names;
}

TEST(LiveAccessibility, AnAnsweredPendingCardLeavesThePanelTree) {
    test::AccessibilityProbe probe;
    LUMENTA_REQUIRE_LIVE_ACCESSIBILITY(probe.live());
    const QString asked = QStringLiteral("Keep these display settings? Reverting in 20 seconds.");
    for (const char* answer : {"Keep", "Revert"}) {
        SCOPED_TRACE(answer);
        test::PanelRig rig;
        // The panel speaks through its own element, as in the app.
        rig.panel->setAnnouncer(std::make_shared<Announcer>(rig.panel.get()));
        // The change starts from the main window, then the panel opens on it.
        rig.store().changeMode(test::otherMode(rig.display("ext")), rig.display("ext"));
        rig.panel->show();
        ASSERT_TRUE(showingNames(rig.panel.get()).contains(asked));

        auto* card = rig.panel->findChild<MenuPendingCard*>();
        ASSERT_NE(card, nullptr);
        (answer == std::string("Keep") ? card->trailing() : card->leading())->click();
        ASSERT_FALSE(rig.store().hasPendingChange());
        EXPECT_FALSE(showingNames(rig.panel.get()).contains(asked));

        // Closing and opening the panel again brings nothing of it back.
        rig.panel->hide();
        rig.panel->show();
        EXPECT_FALSE(showingNames(rig.panel.get()).contains(asked));
        rig.panel->hide();
    }
}

}  // namespace
}  // namespace lumenta
