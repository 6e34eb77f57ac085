#include "LumentaApp/Kit/CommittingSlider.h"
#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/Switch.h"
#include "LumentaApp/MainWindow/GroupSection.h"
#include "LumentaApp/MainWindow/GroupsView.h"
#include "LumentaApp/MainWindow/MainWindowLook.h"
#include "LumentaApp/MainWindow/PresetsView.h"
#include "LumentaApp/MainWindow/ToneLabel.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/support/Builders.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace lumenta {
namespace {

// A started store (built-in main display and "ext") and one page over it.
template <class Page>
struct PageRig {
    explicit PageRig(std::vector<Display> displays = {test::StoreHarness::builtInDisplay(),
                                                      test::StoreHarness::external("ext")})
        : harness(std::move(displays)) {
        harness.start();
    }
    AppStore& store() { return *harness.store; }
    Page& page() {
        if (!view) {
            view = std::make_unique<Page>(store());
            view->resize(800, 700);
            view->show();
        }
        return *view;
    }
    template <class T>
    T* find(const QString& name) { return page().template findChild<T*>(name); }
    // Switches a display off and keeps the change.
    void turnOff(const std::string& id) {
        for (const auto& display : store().displays())
            if (display.id == id) store().disconnect(display);
        store().confirm();
        ASSERT_FALSE(store().hasPendingChange());
    }
    void setPresets(std::vector<DisplayPreset> presets) {
        Preferences preferences;
        preferences.presets = std::move(presets);
        store().setPreferences(preferences);
    }
    void pendChange() {
        store().disconnect(store().displays().back());
        ASSERT_TRUE(store().hasPendingChange());
    }

    test::StoreHarness harness;
    std::unique_ptr<Page> view;
};

DisplayPreset preset(const std::string& name, std::vector<std::string> ids) {
    DisplayPreset made{.id = Uuid::random(), .name = name, .createdAt = Date{}};
    for (const auto& id : ids) made.configurations.push_back(test::configuration(id));
    return made;
}

QString idOf(const DisplayPreset& preset) { return QString::fromStdString(preset.id.uuidString()); }

// The dialog a page opened with open(), found among the top-level widgets.
template <class Dialog>
Dialog* openDialog(const QString& name) {
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->objectName() == name && dialog->isVisible())
            return dialog;
    return nullptr;
}

QAction* menuAction(QToolButton* more, const char* name) {
    for (auto* action : more->menu()->actions())
        if (action->objectName() == name) return action;
    return nullptr;
}

TEST(PresetsPage, SaveWaitsForANameDisplaysAndNoPendingChange) {
    PageRig<PresetsView> rig;
    auto* name = rig.find<QLineEdit>("presetName");
    auto* save = rig.find<QPushButton>("savePreset");
    EXPECT_FALSE(save->isEnabled());
    name->setText("   ");
    EXPECT_FALSE(rig.page().canSave());
    name->setText("Desk");
    EXPECT_TRUE(save->isEnabled());
    rig.pendChange();
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(rig.page().canSave());
    // Return does nothing either: the typed name stays.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(name->text(), "Desk");
}

TEST(PresetsPage, PendingChangeDisablesApplyAndUpdateButNotRenameOrDelete) {
    PageRig<PresetsView> rig;
    const DisplayPreset complete = preset("Desk", {"built-in", "ext"});
    rig.setPresets({complete});
    auto* apply = rig.find<QPushButton>("apply:" + idOf(complete));
    auto* more = rig.find<QToolButton>("more:" + idOf(complete));
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_TRUE(menuAction(more, "update")->isEnabled());

    rig.pendChange();
    apply = rig.find<QPushButton>("apply:" + idOf(complete));
    more = rig.find<QToolButton>("more:" + idOf(complete));
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_FALSE(menuAction(more, "update")->isEnabled());
    EXPECT_TRUE(menuAction(more, "rename")->isEnabled());
    EXPECT_TRUE(menuAction(more, "delete")->isEnabled());
    EXPECT_EQ(more->accessibleName(), "More actions for Desk");
}

TEST(PresetsPage, RowsOutliveTheCountdownSoAnOpenMenuStaysOpen) {
    PageRig<PresetsView> rig;
    const DisplayPreset complete = preset("Desk", {"built-in", "ext"});
    rig.setPresets({complete});
    rig.pendChange();
    const QPointer<QToolButton> more = rig.find<QToolButton>("more:" + idOf(complete));
    ASSERT_TRUE(more);
    rig.harness.advance(3.0);  // three countdown seconds published
    ASSERT_TRUE(rig.store().hasPendingChange());
    EXPECT_EQ(rig.find<QToolButton>("more:" + idOf(complete)), more.data());
}

TEST(PresetsPage, MissingDisplaysShowInOrangeAndBlockApply) {
    PageRig<PresetsView> rig;
    rig.turnOff("ext");
    // A display that is off still counts as present; only absent ones are missing.
    const DisplayPreset withOff = preset("Desk", {"built-in", "ext"});
    const DisplayPreset twoGone = preset("Travel", {"built-in", "gone-1", "gone-2"});
    rig.setPresets({withOff, twoGone});

    EXPECT_EQ(rig.page().missingCount(withOff), 0);
    auto* detail = rig.find<ToneLabel>("presetDetail:" + idOf(withOff));
    EXPECT_TRUE(detail->text().startsWith(QString::fromUtf8("2 displays · "))) << detail->text().toStdString();
    EXPECT_NE(detail->palette().color(QPalette::WindowText), MainWindowLook::orange());
    EXPECT_TRUE(rig.find<QPushButton>("apply:" + idOf(withOff))->isEnabled());

    EXPECT_EQ(rig.page().missingCount(twoGone), 2);
    auto* missing = rig.find<ToneLabel>("presetDetail:" + idOf(twoGone));
    EXPECT_EQ(missing->text(), "2 of 3 displays disconnected");
    EXPECT_EQ(missing->palette().color(QPalette::WindowText), MainWindowLook::orange());
    auto* apply = rig.find<QPushButton>("apply:" + idOf(twoGone));
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(apply->toolTip(), "Connect every display in this preset to apply it");
}

TEST(PresetsPage, APresetOfOneDisplaySaysDisplayInTheSingular) {
    PageRig<PresetsView> rig;
    const DisplayPreset single = preset("Laptop", {"built-in"});
    rig.setPresets({single});
    const QString detail = rig.find<ToneLabel>("presetDetail:" + idOf(single))->text();
    EXPECT_TRUE(detail.startsWith(QString::fromUtf8("1 display · "))) << detail.toStdString();
}

TEST(PresetsPage, FootnoteOnlyWhileTheListIsEmpty) {
    PageRig<PresetsView> rig;
    const QString empty = QStringLiteral("No presets yet. Name the current layout above and choose Save.");
    auto footnoteShown = [&] {
        for (auto* label : rig.page().findChildren<ElidedLabel*>())
            if (label->text() == empty && label->isVisible()) return true;
        return false;
    };
    EXPECT_TRUE(footnoteShown());
    rig.setPresets({preset("Desk", {"ext"})});
    EXPECT_FALSE(footnoteShown());
}

TEST(PresetsPage, RenameDialogStartsFromTheNameAndEitherButtonClosesIt) {
    PageRig<PresetsView> rig;
    const DisplayPreset desk = preset("Desk", {"ext"});
    rig.setPresets({desk});
    // The settings file cannot be written, so an accepted rename changes nothing either.
    rig.store().setSettingsLoadFailed(true);

    for (const bool accept : {false, true}) {
        menuAction(rig.find<QToolButton>("more:" + idOf(desk)), "rename")->trigger();
        auto* dialog = openDialog<QInputDialog>("renamePreset");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Rename Preset");
        EXPECT_EQ(dialog->textValue(), "Desk");
        EXPECT_EQ(dialog->okButtonText(), "Rename");
        dialog->setTextValue("Office");
        if (accept) dialog->accept();
        else dialog->reject();
        EXPECT_FALSE(dialog->isVisible());
        ASSERT_EQ(rig.store().preferences().presets.size(), 1u);
        EXPECT_EQ(rig.store().preferences().presets[0].name, "Desk");
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(PresetsPage, DeleteDialogNamesThePresetAndKeepsItWhenDismissedOrRefused) {
    PageRig<PresetsView> rig;
    const DisplayPreset desk = preset("Desk", {"ext"});
    rig.setPresets({desk});
    rig.store().setSettingsLoadFailed(true);

    for (const bool confirm : {false, true}) {
        menuAction(rig.find<QToolButton>("more:" + idOf(desk)), "delete")->trigger();
        auto* dialog = openDialog<QMessageBox>("deletePreset");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->text(), QString::fromUtf8("Delete “Desk”?"));
        EXPECT_EQ(dialog->informativeText(), QString::fromUtf8("This can’t be undone."));
        if (confirm) dialog->findChild<QPushButton*>("confirmDelete")->click();
        else dialog->button(QMessageBox::Cancel)->click();
        EXPECT_FALSE(dialog->isVisible());
        // A deletion whose write fails leaves the preset in the list.
        ASSERT_EQ(rig.store().preferences().presets.size(), 1u);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(GroupsPage, CreateWaitsForANameAndADisplay) {
    PageRig<GroupsView> rig(
        {test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext"), test::StoreHarness::external("off")});
    rig.turnOff("off");
    auto* create = rig.find<QPushButton>("createGroup");
    auto* name = rig.find<QLineEdit>("groupName");
    // Every known display is offered, the one that is off included.
    for (const char* id : {"built-in", "ext", "off"}) EXPECT_NE(rig.find<Switch>(QString("member:") + id), nullptr) << id;
    EXPECT_FALSE(create->isEnabled());
    name->setText("  ");
    rig.find<Switch>("member:ext")->click();
    EXPECT_FALSE(create->isEnabled());
    name->setText("Desk");
    EXPECT_TRUE(create->isEnabled());
    rig.find<Switch>("member:ext")->click();
    EXPECT_FALSE(create->isEnabled());
    EXPECT_TRUE(rig.page().selected().empty());

    // A refused creation keeps the name and the choice.
    rig.find<Switch>("member:built-in")->click();
    rig.store().setSettingsLoadFailed(true);
    create->click();
    EXPECT_EQ(name->text(), "Desk");
    EXPECT_EQ(rig.page().selected(), std::set<std::string>{"built-in"});
    EXPECT_TRUE(rig.find<Switch>("member:built-in")->isChecked());
}

struct GroupRig : PageRig<GroupsView> {
    explicit GroupRig(std::vector<Display> displays, std::vector<std::string> members)
        : PageRig<GroupsView>(std::move(displays)) {
        group = DisplayGroup{.id = Uuid::random(), .name = "Desk", .displayIDs = std::move(members)};
        Preferences preferences;
        preferences.groups = {group};
        store().setPreferences(preferences);
    }
    GroupSection* section() { return find<GroupSection>("group:" + QString::fromStdString(group.id.uuidString())); }
    template <class T>
    T* inSection(const QString& name) { return section()->findChild<T*>(name); }
    DisplayGroup group;
};

TEST(GroupsPage, ReleasingTheSliderDimsEveryDimmableConnectedMember) {
    GroupRig rig({test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext"),
                  test::StoreHarness::external("off")},
                 {"built-in", "ext", "off", "gone"});
    rig.turnOff("off");
    EXPECT_EQ(rig.inSection<QLabel>("connectedCount")->text(), "2 of 4 connected");
    EXPECT_EQ(rig.inSection<ElidedLabel>("members")->text(), "Built-in Panel, Display ext");
    auto* slider = rig.inSection<CommittingSlider>("groupSlider");
    EXPECT_TRUE(rig.inSection<QWidget>("dimmingRow")->isEnabled());
    EXPECT_DOUBLE_EQ(slider->minimumValue(), rig.store().brightnessFloor());
    EXPECT_EQ(slider->accessibleName(), "Desk software dimming");
    EXPECT_EQ(rig.inSection<QLabel>("percent")->text(), "100%");

    emit slider->commit(0.4);
    for (const auto& display : rig.store().connectedDisplays())
        EXPECT_DOUBLE_EQ(display.softwareBrightness, 0.4) << display.id;
    EXPECT_DOUBLE_EQ(rig.section()->value(), 0.4);
    EXPECT_EQ(rig.inSection<QLabel>("percent")->text(), "40%");

    // The slider follows the members when they change elsewhere.
    rig.store().resetDimming();
    EXPECT_DOUBLE_EQ(rig.section()->value(), 1.0);
    EXPECT_EQ(rig.inSection<QLabel>("percent")->text(), "100%");
}

TEST(GroupsPage, DraggingTheSliderSendsTheLevelItShowsRoundedToTwoDecimals) {
    GroupRig rig({test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext")}, {"built-in", "ext"});
    auto* slider = rig.inSection<CommittingSlider>("groupSlider");
    rig.page().resize(860, 600);
    QApplication::processEvents();
    // Positions across the track, most of which land between two hundredths.
    for (const double fraction : {0.37, 0.52, 0.813}) {
        const int y = slider->height() / 2;
        const QPoint start(slider->width() - 4, y);
        const QPoint end(static_cast<int>(slider->width() * fraction), y);
        QTest::mousePress(slider, Qt::LeftButton, {}, start);
        QTest::mouseMove(slider, end);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, end);
        const QString shown = rig.inSection<QLabel>("percent")->text();
        for (const auto& display : rig.store().connectedDisplays()) {
            const double level = display.softwareBrightness;
            EXPECT_DOUBLE_EQ(level, std::round(level * 100) / 100) << fraction << " " << display.id;
            EXPECT_EQ(QString::number(std::lround(level * 100)) + "%", shown) << fraction << " " << display.id;
        }
    }
}

TEST(GroupsPage, SliderRowIsDisabledWithoutDimmableMembersOrWhilePending) {
    Display plain = test::StoreHarness::external("plain");
    plain.capabilities.softwareDimming = false;
    {
        GroupRig rig({test::StoreHarness::builtInDisplay(), test::StoreHarness::external("off")}, {"off"});
        rig.turnOff("off");
        EXPECT_EQ(rig.inSection<QLabel>("connectedCount")->text(), "0 of 1 connected");
        EXPECT_EQ(rig.inSection<ElidedLabel>("members")->text(), "No members connected");
        EXPECT_FALSE(rig.inSection<QWidget>("dimmingRow")->isEnabled());
    }
    {
        GroupRig rig({test::StoreHarness::builtInDisplay(), plain}, {"plain"});
        EXPECT_EQ(rig.inSection<ElidedLabel>("members")->text(), "Display plain");
        EXPECT_FALSE(rig.inSection<QWidget>("dimmingRow")->isEnabled());
    }
    {
        GroupRig rig({test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext")}, {"built-in"});
        EXPECT_TRUE(rig.inSection<QWidget>("dimmingRow")->isEnabled());
        rig.pendChange();
        EXPECT_FALSE(rig.inSection<QWidget>("dimmingRow")->isEnabled());
    }
}

TEST(GroupsPage, DeleteDialogNamesTheGroupAndCancelKeepsIt) {
    GroupRig rig({test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext")}, {"ext"});
    auto* trash = rig.inSection<QAbstractButton>("deleteGroup");
    EXPECT_EQ(trash->accessibleName(), "Delete Desk");
    trash->click();
    auto* dialog = openDialog<QMessageBox>("deleteGroupDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->text(), QString::fromUtf8("Delete “Desk”?"));
    EXPECT_EQ(dialog->informativeText(), "Displays keep their current dimming.");
    EXPECT_EQ(dialog->findChild<QPushButton*>("confirm")->text(), "Delete Group");
    dialog->findChild<QPushButton*>("cancel")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(rig.store().preferences().groups.size(), 1u);
    EXPECT_NE(rig.section(), nullptr);
}

}  // namespace
}  // namespace lumenta

namespace lumenta {
namespace {

// The rename and delete dialogs are as wide as their titles and a long name
// need (up to a bound), and show the app's own symbol and plain buttons.
TEST(PresetsPage, DialogsFitTheirTitleAndTheName) {
    PageRig<PresetsView> rig;
    const DisplayPreset named = preset("Presentation with the projector, third floor", {"ext"});
    rig.setPresets({named});
    auto* more = rig.find<QToolButton>("more:" + idOf(named));

    menuAction(more, "rename")->trigger();
    auto* rename = openDialog<QInputDialog>("renamePreset");
    ASSERT_NE(rename, nullptr);
    QApplication::processEvents();
    QFont bold = rename->font();
    bold.setBold(true);
    EXPECT_GT(rename->width(), QFontMetrics(bold).horizontalAdvance(rename->windowTitle()) + 100);
    auto* field = rename->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_GT(field->width(), field->fontMetrics().horizontalAdvance(field->text()));
    EXPECT_EQ(field->accessibleName(), "Name");
    // The whole name is selected and shown from its start.
    EXPECT_EQ(field->selectedText(), field->text());
    EXPECT_EQ(field->cursorPosition(), 0);
    for (auto* button : rename->findChildren<QPushButton*>()) EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
    rename->reject();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    menuAction(more, "delete")->trigger();
    auto* remove = openDialog<QMessageBox>("deletePreset");
    ASSERT_NE(remove, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(remove->icon(), QMessageBox::NoIcon);  // no stock icon: the app's symbol instead
    EXPECT_FALSE(remove->iconPixmap().isNull());
    EXPECT_GT(remove->width(), QFontMetrics(bold).horizontalAdvance(remove->windowTitle()) + 100);
    for (auto* button : remove->findChildren<QPushButton*>()) EXPECT_TRUE(button->icon().isNull()) << button->text().toStdString();
    remove->reject();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace lumenta
