// What the open panel speaks of a change: its question when it comes into
// view, its failed restore, the revert at its deadline; never a next second.

#include "tests/app/menu/MenuPanelRig.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

using test::PanelRig;

void settle() {
    QApplication::processEvents();
    QApplication::processEvents();
}

TEST(MenuPanelSpeech, AChangeInViewIsSpokenWhenItBeginsAndWhenItsCountdownEnds) {
    const struct Case {
        const char* name;
        std::function<void(PanelRig&)> end;
        std::vector<QString> spokenAtTheEnd;
    } cases[] = {
        {"the deadline reverts", [](PanelRig& rig) { rig.harness.advance(20); },
         {QStringLiteral("Unconfirmed display change reverted.")}},
        {"Keep", [](PanelRig& rig) { rig.store().confirm(); }, {}},
        {"the restore fails",
         [](PanelRig& rig) {
             rig.harness.backend->failApply(DisplayError::backend("The display did not answer."));
             rig.harness.advance(20);
         },
         {QStringLiteral("Display recovery needs attention.")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelRig rig;
        rig.panel->show();
        settle();
        // The change begins with the panel open (a preset, say).
        rig.store().changeMode(test::otherMode(rig.display("ext")), rig.display("ext"));
        settle();
        EXPECT_EQ(rig.announcer->spoken,
                  std::vector<QString>{QStringLiteral("Keep these display settings? Reverting in 20 seconds.")});
        rig.harness.advance(3);
        settle();
        EXPECT_EQ(rig.announcer->spoken.size(), 1u) << "a next second is not spoken";
        rig.announcer->spoken.clear();
        c.end(rig);
        settle();
        EXPECT_EQ(rig.announcer->spoken, c.spokenAtTheEnd);
        rig.panel->hide();
    }
}

}  // namespace
}  // namespace lumenta
