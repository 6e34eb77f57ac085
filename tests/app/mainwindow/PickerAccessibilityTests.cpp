#include "LumentaApp/Kit/MenuPicker.h"
#include "LumentaApp/Menu/MenuDisplayDetail.h"
#include "tests/app/menu/MenuPanelRig.h"
#include "tests/app/support/MainWindowRig.h"
#include "tests/app/support/ScriptedHardwareController.h"

#include <QAccessible>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace lumenta {
namespace {

// What a reader gets of a picker: the texts of the labels it is labelled by,
// in order ("Position | of"), and its name.
struct Heard {
    std::string labels;
    QString name;
};

Heard heard(MenuPicker* picker) {
    Heard result;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(picker);
    if (!iface) return result;
    QStringList labels;
    for (const auto& [label, relation] : iface->relations(QAccessible::Label)) labels << label->text(QAccessible::Name);
    result.labels = labels.join(QStringLiteral(" | ")).toStdString();
    result.name = iface->text(QAccessible::Name);
    return result;
}

// The row titles each picker is read with, by its object name.
const std::map<QString, std::string>& expectedLabels() {
    static const std::map<QString, std::string> labels{
        {QStringLiteral("edge"), "Position"},
        {QStringLiteral("referenceDisplay"), "Position | of"},
        {QStringLiteral("mirror"), "Mirror"},
        {QStringLiteral("input"), "Input source"},
        {QStringLiteral("refreshRateMenu"), "Refresh rate"},
        {QStringLiteral("dimmingMethod"), "Method"},
        {QStringLiteral("virtualRate"), "Refresh rate"},
    };
    return labels;
}

// Every picker under `root` is labelled by its row's title and named by the
// entry it shows (by its own name while nothing is chosen). Returns the object
// names of the pickers seen.
std::set<QString> checkPickers(QWidget* root, const std::string& where) {
    std::set<QString> seen;
    for (MenuPicker* picker : root->findChildren<MenuPicker*>()) {
        const std::string what = where + " " + picker->objectName().toStdString();
        seen.insert(picker->objectName());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(picker);
        if (!iface) {
            ADD_FAILURE() << what << " has no interface";
            continue;
        }
        EXPECT_EQ(iface->role(), QAccessible::ComboBox) << what;
        const Heard got = heard(picker);
        const auto expected = expectedLabels().find(picker->objectName());
        if (expected != expectedLabels().end()) {
            EXPECT_EQ(got.labels, expected->second) << what;
        } else {
            EXPECT_FALSE(got.labels.empty()) << what << " is labelled by nothing";
        }
        const QString shown = picker->currentIndex() < 0 ? picker->accessibleName() : picker->currentText();
        EXPECT_EQ(got.name.toStdString(), shown.toStdString()) << what;
        EXPECT_FALSE(got.name.isEmpty()) << what;
    }
    return seen;
}

// On every page of the main window and in the panel's detail of every display,
// a screen reader hears what a picker chooses ("Mirror"), not only its value
// ("Off"): the row's title is its "labelled by" relation.
TEST(MainWindowAccessibility, EveryPickerIsLabelledByItsRowTitle) {
    auto controller = std::make_shared<test::ScriptedHardwareController>();
    const std::vector<Display> displays{test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext"),
                                        test::StoreHarness::external("third")};
    test::MainWindowRig window(displays, {1040, 760},
                               [controller](test::StoreHarness& harness) { harness.hardware = controller; });
    std::set<QString> seen;
    for (const SidebarItem& item : window.sidebarItems()) {
        window.select(item);
        const std::string where =
            item.isPage() ? std::string(rawValue(item.pageValue())) : "display " + item.displayID();
        const auto found = checkPickers(window.view.get(), where);
        seen.insert(found.begin(), found.end());
    }
    for (const auto& [name, labels] : expectedLabels())
        EXPECT_TRUE(seen.count(name)) << name.toStdString() << " not seen";

    test::PanelRig panel(displays);
    for (const Display& display : displays) {
        panel.panel->navigate(display.id, false);
        const auto found = checkPickers(panel.panel->detail(), "panel, " + display.id);
        EXPECT_TRUE(found.count(QStringLiteral("mirror"))) << display.id;
    }
}

}  // namespace
}  // namespace lumenta
