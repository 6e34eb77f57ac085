#include "LumentaApp/Kit/CapsuleButton.h"
#include "LumentaApp/Menu/MenuPresetsRow.h"
#include "tests/app/menu/MenuPanelRig.h"

#include <QAccessible>
#include <QApplication>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

// A panel whose library holds the given names, each over both displays.
struct StripRig {
    explicit StripRig(const std::vector<std::string>& names) {
        Preferences preferences = rig.store().preferences();
        for (const auto& name : names) {
            DisplayPreset preset{.id = Uuid::random(), .name = name, .createdAt = Date{}};
            for (const char* id : {"built-in", "ext"}) preset.configurations.push_back(test::configuration(id));
            preferences.presets.push_back(preset);
        }
        rig.store().setPreferences(preferences);
    }
    MenuPresetsRow* row() const { return rig.panel->presetsRow(); }
    CapsuleButton* capsule(size_t index) {
        return row()->button(rig.store().preferences().presets.at(index).id.uuidString());
    }
    void show() {
        rig.panel->show();
        for (int pass = 0; pass < 3; ++pass) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
        }
    }
    test::PanelRig rig;
};

// The launch makes the panel but not its capsules: they are made the first
// time the panel shows, and kept when it hides and shows again.
TEST(MenuPresetsRow, CapsulesAreMadeWhenThePanelFirstShowsAndKept) {
    StripRig strip({"Desk", "Travel", "Sofa"});
    EXPECT_EQ(strip.row()->capsulesMade(), 0);
    EXPECT_EQ(strip.capsule(0), nullptr);
    strip.show();
    EXPECT_EQ(strip.row()->capsulesMade(), 3);
    ASSERT_NE(strip.capsule(0), nullptr);
    EXPECT_EQ(strip.capsule(0)->text(), "Desk");
    strip.rig.panel->hide();
    strip.show();
    EXPECT_EQ(strip.row()->capsulesMade(), 3);

    // A countdown second while the panel is open touches no capsule.
    strip.rig.store().disconnect(strip.rig.display("ext"));
    ASSERT_TRUE(strip.rig.store().hasPendingChange());
    EXPECT_FALSE(strip.capsule(0)->isEnabled());
    strip.capsule(0)->setEnabled(true);  // what the next refresh would undo, were it to run
    strip.rig.harness.advance(1);
    EXPECT_TRUE(strip.capsule(0)->isEnabled());
}

// A long library: the first capsules come with the panel, the rest a chunk
// per turn of the event loop, in the library's order, Tab walking across the
// chunks; none are made while the panel is hidden.
TEST(MenuPresetsRow, ALongLibraryIsMadeAChunkAtATimeInItsOrder) {
    std::vector<std::string> names;
    for (int index = 0; index < 1000; ++index) names.push_back("Preset " + std::to_string(index + 1));
    StripRig strip(names);
    strip.rig.panel->show();
    EXPECT_EQ(strip.row()->capsulesMade(), static_cast<int>(MenuPresetsRow::kFirstCapsules));
    strip.rig.panel->hide();
    QApplication::processEvents();
    EXPECT_EQ(strip.row()->capsulesMade(), static_cast<int>(MenuPresetsRow::kFirstCapsules));
    strip.show();
    for (int turn = 0; turn < 10; ++turn) QApplication::processEvents();
    EXPECT_EQ(strip.row()->capsulesMade(), 1000);
    for (size_t index : {0, 99, 100, 999}) {
        ASSERT_NE(strip.capsule(index), nullptr) << index;
        EXPECT_EQ(strip.capsule(index)->text(), QString::fromStdString(names[index]));
    }
    EXPECT_LT(strip.capsule(99)->mapTo(strip.row(), QPoint()).x(), strip.capsule(100)->mapTo(strip.row(), QPoint()).x());
    strip.rig.panel->activateWindow();
    QApplication::setActiveWindow(strip.rig.panel.get());
    strip.capsule(99)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(strip.capsule(99), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), strip.capsule(100));
}

// A long name is cut with "…" in a capsule of bounded width; its tooltip and
// accessible name keep it whole, and Tab onto it shows its start.
TEST(MenuPresetsRow, ALongNameKeepsItsStartInViewWhenTabReachesIt) {
    const std::string longName =
        "Presentation with the projector in the big meeting room on the third floor, left of the door";
    StripRig strip({"Desk", "Travel", "Sofa", "Kitchen", longName});
    strip.show();
    CapsuleButton* capsule = strip.capsule(4);
    ASSERT_NE(capsule, nullptr);
    EXPECT_LE(capsule->width(), MenuPresetsRow::kMaximumCapsuleWidth);
    EXPECT_TRUE(capsule->toolTip().contains(QString::fromStdString(longName)));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(capsule)->text(QAccessible::Name), QString::fromStdString(longName));

    QScrollArea* area = nullptr;
    for (QWidget* up = capsule->parentWidget(); up && !area; up = up->parentWidget()) area = qobject_cast<QScrollArea*>(up);
    ASSERT_NE(area, nullptr);
    strip.rig.panel->activateWindow();
    QApplication::setActiveWindow(strip.rig.panel.get());
    strip.capsule(3)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(strip.capsule(3), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), capsule);
    const int left = capsule->mapTo(area->viewport(), QPoint()).x();
    EXPECT_GE(left, 0) << "the capsule's start is in view";
    EXPECT_LT(left, area->viewport()->width() / 2);
}

}  // namespace
}  // namespace lumenta
