/*
 * Tests how a display's page behaves when displays mirror each other, and what its Move and mirror
 * controls do. Each case builds a DisplayPageRig over the built-in display and "ext" and opens one
 * display's page. It then checks the Mirrored badge, which controls are enabled, and the mirror
 * picker's shown text and tooltip. Pickers are driven by emitting activated with an entry index
 * and Move by clicking its button. Results are read from the store's pending change, the display's
 * origin or mirror source, the harness messages or a RecordingAnnouncer attached to the
 * arrangement section.
 */
#include "LumentaApp/DisplayPage/DisplayPage.h"
#include "LumentaApp/DisplayPage/ArrangementSection.h"
#include "LumentaApp/Kit/MenuPicker.h"
#include "tests/app/displaypage/PageRig.h"
#include "tests/app/menu/MenuPanelRig.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

using test::DisplayPageRig;
using test::StoreHarness;

// Finds a named descendant of root as T, QWidget by default; the name is taken as UTF-8 so names
// with non-ASCII characters match.
template <class T = QWidget>
T* child(const QObject* root, const char* name) {
    return root->findChild<T*>(QString::fromUtf8(name));
}

// "ext" set up to mirror the built-in display from the start.
Display mirroringBuiltIn() {
    Display display = StoreHarness::external("ext");
    display.mirrorSourceID = "built-in";
    return display;
}

// What a display's page offers while it mirrors another, and while another mirrors it.
TEST(DisplayPageMirroring, ThePageSaysWhoMirrorsAndLocksWhatCannotApply) {
    struct Case {
        const char* page;
        bool mirroredBadge;
        bool setAsMainEnabled;
        bool positionEnabled;
        bool moveEnabled;
        bool mirrorEnabled;
        QString mirrorShown;
        QString mirrorTip;
    };
    // On "ext", the mirroring side, the picker shows its source and position controls are locked;
    // on "built-in", the mirrored side, the picker is locked with a tooltip saying why.
    const Case cases[] = {
        {"ext", true, false, false, false, true, "Built-in Panel", {}},
        // Nothing to move beside: the only other display mirrors this one.
        {"built-in", false, true, true, false, false, "Off",
         QString::fromUtf8("Other displays mirror this one; it can’t mirror another display.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        DisplayPageRig rig({StoreHarness::builtInDisplay(), mirroringBuiltIn()});
        // The main display offers no Set as Main: make the other one main to see it.
        if (std::string(c.page) == "built-in") {
            // Index 0 is the built-in display and index 1 is "ext", the order the rig was given;
            // this is changed before open, which starts the harness.
            rig.harness.backend->displays[0].isMain = false;
            rig.harness.backend->displays[1].isMain = true;
        }
        DisplayPage& page = rig.open(c.page);
        auto* badge = child(&page, "badge:Mirrored");
        ASSERT_NE(badge, nullptr);
        EXPECT_EQ(badge->isVisible(), c.mirroredBadge);
        auto* setAsMain = child<QAbstractButton>(&page, "setAsMain");
        ASSERT_NE(setAsMain, nullptr);
        EXPECT_EQ(setAsMain->isEnabled(), c.setAsMainEnabled);
        for (const char* name : {"edge", "referenceDisplay"}) {
            auto* control = child(&page, name);
            ASSERT_NE(control, nullptr) << name;
            EXPECT_EQ(control->isEnabled(), c.positionEnabled) << name;
        }
        EXPECT_EQ(child(&page, "move")->isEnabled(), c.moveEnabled);
        auto* mirror = child<MenuPicker>(&page, "mirror");
        ASSERT_NE(mirror, nullptr);
        EXPECT_EQ(mirror->isEnabled(), c.mirrorEnabled);
        EXPECT_EQ(mirror->currentText(), c.mirrorShown);
        EXPECT_EQ(mirror->toolTip(), c.mirrorTip);
    }
}

TEST(DisplayPageMirroring, MoveAppliesThePlaceItNamesAndMirrorPreviews) {
    {
        SCOPED_TRACE("move left of the built-in display");
        DisplayPageRig rig;
        DisplayPage& page = rig.open("ext");
        auto* edge = child<MenuPicker>(&page, "edge");
        ASSERT_NE(edge, nullptr);
        // Asserts index 0 is "Left", so emitting activated(0) below means left.
        ASSERT_EQ(edge->entries().at(0), "Left");
        emit edge->activated(0);
        EXPECT_FALSE(rig.store().hasPendingChange());  // choosing the edge moves nothing yet
        QTest::mouseClick(child<QAbstractButton>(&page, "move"), Qt::LeftButton);
        // An arrangement applies at once, without a countdown.
        EXPECT_FALSE(rig.store().hasPendingChange());
        ASSERT_FALSE(rig.harness.messages().empty());
        EXPECT_EQ(rig.harness.messages().front(), "Moved Display ext.");
        // A placement to the left gives a negative x while y stays 0.
        EXPECT_EQ(rig.display("ext").origin, (DisplayOrigin{.x = -2560, .y = 0}));
    }
    {
        SCOPED_TRACE("mirror the built-in display");
        DisplayPageRig rig;
        DisplayPage& page = rig.open("ext");
        auto* mirror = child<MenuPicker>(&page, "mirror");
        ASSERT_NE(mirror, nullptr);
        // Entry order fixes index 1 as the built-in display, the only other source on offer.
        ASSERT_EQ(mirror->entries(), (QStringList{"Off", "Built-in Panel"}));
        emit mirror->activated(1);
        // Unlike Move, choosing a mirror source leaves a pending change to confirm.
        EXPECT_TRUE(rig.store().hasPendingChange());
        EXPECT_EQ(rig.display("ext").mirrorSourceID, "built-in");
        // The badge is checked only after queued work runs, once the page has reacted to the new
        // mirror source.
        test::flushPage();
        EXPECT_TRUE(child(&page, "badge:Mirrored")->isVisible());
    }
}

// A reader sees no map: a Move that moved the display says where it went.
TEST(DisplayPageMirroring, AMoveIsAnnouncedWithTheNewPlace) {
    // Nothing is spoken when Move leaves the display where it is (edge index 1 here) or when the
    // backend refuses the apply.
    const struct Case {
        const char* name;
        int edge;  // index in the edge picker
        bool refused;
        std::vector<QString> spoken;
    } cases[] = {
        {"left", 0, false, {QStringLiteral("Moved Display ext to the left of Built-in Panel.")}},
        {"below", 3, false, {QStringLiteral("Moved Display ext below Built-in Panel.")}},
        {"where it already is", 1, false, {}},
        {"refused", 0, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayPageRig rig;
        DisplayPage& page = rig.open("ext");
        auto* section = child<ArrangementSection>(&page, "arrangementSection");
        ASSERT_NE(section, nullptr);
        auto announcer = std::make_shared<test::RecordingAnnouncer>();
        // The section's announcer is replaced so spoken text is recorded, not sent to an assistive
        // client.
        section->setAnnouncer(announcer);
        // The failure is set up before the click so the apply made by Move is the one refused.
        if (c.refused) rig.harness.backend->failApply(DisplayError::backend("The display did not answer."));
        emit child<MenuPicker>(&page, "edge")->activated(c.edge);
        QTest::mouseClick(child<QAbstractButton>(&page, "move"), Qt::LeftButton);
        EXPECT_EQ(announcer->spoken, c.spoken);
    }
}

}  // namespace
}  // namespace lumenta
