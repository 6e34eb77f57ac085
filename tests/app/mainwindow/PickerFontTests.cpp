// The main window's pickers show their entries in the font of the row title
// beside them, whatever the desktop's font, and follow it when it changes.
#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/MenuPicker.h"
#include "LumentaApp/MainWindow/MainView.h"
#include "tests/app/support/DeskDisplays.h"
#include "tests/app/support/MainWindowRig.h"
#include "tests/app/support/ScriptedHardwareController.h"

#include <QApplication>
#include <QFontInfo>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace lumenta {
namespace {

QFont dejaVu(int points) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(points);
    return font;
}

// The shown title `text` nearest to `control`: the first found going up from it.
QWidget* titleBeside(QWidget* control, const QString& text) {
    for (QWidget* parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
        for (auto* label : parent->findChildren<ElidedLabel*>())
            if (label->text() == text && label->isVisible()) return label;
    }
    return nullptr;
}

// The entry the closed picker shows, as wide as its field lets it.
QString shownEntry(MenuPicker& picker) {
    QStyleOptionComboBox option;
    option.initFrom(&picker);
    option.editable = false;
    option.currentText = picker.currentText();
    const QRect field =
        picker.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &picker);
    return picker.fontMetrics().elidedText(picker.currentText(), Qt::ElideRight, field.width());
}

// Puts the application font back as it was.
class PickerFont : public ::testing::Test {
protected:
    ~PickerFont() override { QApplication::setFont(saved_); }

private:
    QFont saved_ = QApplication::font();
};

TEST_F(PickerFont, APickerShowsItsEntriesInTheFontOfItsRowsTitle) {
    struct Case {
        const char* name;
        SidebarItem page;
        const char* picker;
        const char* title;
    } cases[] = {
        {"Position: the edge", SidebarItem::display("dell"), "edge", "Position"},
        {"Position: the reference display", SidebarItem::display("dell"), "referenceDisplay", "Position"},
        {"Position: the word between", SidebarItem::display("dell"), "referenceDisplay", "of"},
        {"Mirror", SidebarItem::display("dell"), "mirror", "Mirror"},
        {"Input source", SidebarItem::display("dell"), "input", "Input source"},
        {"Dimming Method", SidebarItem::page(AppPage::settings), "dimmingMethod", "Method"},
        {"Virtual Displays: Refresh rate", SidebarItem::page(AppPage::virtualDisplays), "virtualRate", "Refresh rate"},
    };
    const auto expectAlike = [&](test::MainWindowRig& rig, const std::string& when) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + when);
            rig.select(c.page);
            auto* picker = rig.view->findChild<MenuPicker*>(QString::fromLatin1(c.picker));
            ASSERT_NE(picker, nullptr);
            ASSERT_TRUE(picker->isVisible());
            QWidget* title = titleBeside(picker, QString::fromUtf8(c.title));
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(QFontInfo(picker->font()).pixelSize(), QFontInfo(title->font()).pixelSize());
            EXPECT_EQ(picker->font(), title->font()) << picker->font().toString().toStdString() << " beside "
                                                     << title->font().toString().toStdString();
        }
    };
    for (const int points : {11, 12}) {
        QApplication::setFont(dejaVu(points));
        test::MainWindowRig rig(test::deskDisplays(), {1040, 760}, [](test::StoreHarness& harness) {
            harness.hardware = std::make_shared<test::ScriptedHardwareController>();
        });
        expectAlike(rig, "at " + std::to_string(points) + " pt");
        // The desktop's font changes while the window is open.
        QApplication::setFont(dejaVu(points == 11 ? 12 : 11));
        rig.settle();
        expectAlike(rig, "after a change from " + std::to_string(points) + " pt");
    }
}

// At the main window's default size the Position row has the room to show the
// built-in panel's whole name as the reference display.
TEST_F(PickerFont, TheReferencePickerShowsALongNameWholeWhereThereIsRoom) {
    for (const int points : {11, 12}) {
        SCOPED_TRACE(std::to_string(points) + " pt");
        QApplication::setFont(dejaVu(points));
        test::MainWindowRig rig(test::deskDisplays());
        rig.select(SidebarItem::display("dell"));
        auto* picker = rig.view->findChild<MenuPicker*>(QStringLiteral("referenceDisplay"));
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(picker->currentText(), QStringLiteral("Built-in Liquid Retina XDR Display"));
        EXPECT_EQ(shownEntry(*picker), picker->currentText()) << "the picker is " << picker->width() << " wide";
    }
}

}  // namespace
}  // namespace lumenta
