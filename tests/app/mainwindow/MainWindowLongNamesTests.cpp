#include "LumentaApp/Kit/MenuPicker.h"
#include "LumentaApp/Kit/ShownText.h"
#include "LumentaApp/MainWindow/MainView.h"
#include "LumentaApp/MainWindow/MainWindowLook.h"
#include "LumentaApp/MainWindow/Sidebar.h"
#include "LumentaApp/MainWindow/SidebarDisplayRow.h"
#include "LumentaApp/State/VirtualWorkspace.h"
#include "tests/app/support/MainWindowRig.h"
#include "tests/support/Builders.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <fstream>

namespace lumenta {
namespace {

// A name of exactly 128 characters (the longest a person may give), with no
// space to break at: the worst case for wrapping.
std::string longName(const std::string& start) {
    std::string name = start;
    while (name.size() < 128) name += "Wide";
    return name.substr(0, 128);
}

// A valid EDID base block (manufacturer ABC, four dummy descriptors).
std::string edidBlock() {
    std::array<uint8_t, 128> bytes{};
    const std::array<uint8_t, 23> head = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x04, 0x43, 0x34, 0x12,
                                          0x04, 0x03, 0x02, 0x01, 10,   30,   1,    4,    0xA5, 60,   34};
    std::copy(head.begin(), head.end(), bytes.begin());
    for (size_t slot = 0; slot < 4; ++slot) bytes[54 + 18 * slot + 3] = 0x10;
    unsigned sum = 0;
    for (size_t i = 0; i < 127; ++i) sum += bytes[i];
    bytes[127] = static_cast<uint8_t>((256 - sum % 256) % 256);
    return {bytes.begin(), bytes.end()};
}

bool isControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QAbstractSlider*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           widget->focusPolicy() != Qt::NoFocus;
}

QString describe(const QWidget* widget) {
    return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" '") + widget->objectName() +
           QStringLiteral("'");
}

// Whatever of `root` a person cannot reach sideways inside `frame`'s width.
std::vector<QString> outside(QWidget* root, QWidget* frame) {
    std::vector<QString> found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(root) || widget->isWindow()) continue;
        const QRect inFrame(widget->mapToGlobal(QPoint(0, 0)) - frame->mapToGlobal(QPoint(0, 0)), widget->size());
        // Controls must lie whole inside; anything else may not start past the edge.
        const bool out = isControl(widget) ? inFrame.left() < 0 || inFrame.right() >= frame->width()
                                           : inFrame.left() >= frame->width();
        if (out) {
            found.push_back(describe(widget) + QStringLiteral(" at %1…%2 of %3")
                                                   .arg(inFrame.left())
                                                   .arg(inFrame.right())
                                                   .arg(frame->width()));
        }
    }
    return found;
}

std::string itemName(const SidebarItem& item) {
    return item.isPage() ? std::string(rawValue(item.pageValue())) : "display " + item.displayID();
}

// The labels of `root` narrower than their text needs: a label without
// wrapping or elision is cut where the layout squeezes it.
std::vector<QString> squeezedLabels(QWidget* root) {
    std::vector<QString> found;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(root) || label->text().isEmpty()) continue;
        const int needs = label->minimumSizeHint().width();
        if (label->width() < needs)
            found.push_back(describe(label) + QStringLiteral(" is %1 wide and needs %2").arg(label->width()).arg(needs));
    }
    return found;
}

// The whole window at its smallest size with 128-character names in every
// place a person names something, with the sidebar at its narrowest, usual
// and widest (narrowed from where the window opened, its first display
// selected): no page scrolls or spills sideways, every control lies inside
// the page's viewport, no label of the sidebar's column is cut, and the
// sidebar's rows keep to its width.
TEST(MainWindowLongNames, EveryPageFitsTheSmallestWindowWithLongestNames) {
    Display builtIn = test::StoreHarness::builtInDisplay();
    builtIn.name = longName("Built-in");
    Display ext = test::StoreHarness::external("ext");
    ext.name = longName("External");
    Display third = test::StoreHarness::external("third");
    third.name = longName("Third");
    Display off = test::StoreHarness::external("off");
    off.name = longName("Off");
    test::MainWindowRig rig({builtIn, ext, third, off}, {860, 600},
                            [](test::StoreHarness& harness) { harness.simulated = true; });

    Preferences preferences = rig.store().preferences();
    preferences.displayNames["ext"] = longName("Custom");
    for (const char* start : {"Preset", "Another"}) {
        DisplayPreset preset{.id = Uuid::random(), .name = longName(start), .createdAt = Date{}};
        for (const char* id : {"built-in", "ext"}) preset.configurations.push_back(test::configuration(id));
        preferences.presets.push_back(preset);
    }
    preferences.groups.push_back(
        DisplayGroup{.id = Uuid::random(), .name = longName("Group"), .displayIDs = {"built-in", "ext", "third"}});
    rig.store().setPreferences(preferences);
    rig.store().virtualWorkspace().add(VirtualDisplayDefinition{
        .id = Uuid::random(),
        .name = longName("Virtual"),
        .serialNumber = 7,
        .hiDPI = true,
        .pixelsPerInch = 110,
        .modes = {VirtualDisplayMode{.width = 1920, .height = 1080, .refreshRate = 60}},
        .connectAtLaunch = false,
    });
    for (const auto& display : rig.store().displays())
        if (display.id == "off") rig.store().disconnect(display);
    rig.store().confirm();
    ASSERT_EQ(rig.store().connectedDisplays().size(), 3u);

    // The file tools show a file with a long name.
    const auto file = rig.harness.folder.path() / (longName("EDID") + ".bin");
    std::ofstream(file, std::ios::binary) << edidBlock();

    const QString pictures = qEnvironmentVariable("LUMENTA_TEST_PICTURES");
    auto* split = rig.view->findChild<QSplitter*>();
    ASSERT_NE(split, nullptr);
    rig.select(rig.sidebarItems().front());
    rig.settle();
    for (const int sidebarWidth : {MainWindowLook::kSidebarMinimumWidth, MainWindowLook::kSidebarIdealWidth,
                                   MainWindowLook::kSidebarMaximumWidth}) {
    split->setSizes({sidebarWidth, rig.view->width() - sidebarWidth});
    rig.settle();
    ASSERT_EQ(split->sizes().front(), sidebarWidth);
    for (const QString& problem : squeezedLabels(split->widget(0)))
        ADD_FAILURE() << "sidebar " << sidebarWidth << ": " << problem.toStdString();
    for (const SidebarItem& item : rig.sidebarItems()) {
        rig.select(item);
        if (item.isPage() && item.pageValue() == AppPage::tools) {
            rig.harness.filePanels->willAnswer(file);
            QTest::mouseClick(rig.view->detail()->findChild<QPushButton*>("openEDID"), Qt::LeftButton);
            rig.harness.filePanels->answerAll();
            auto* facts = rig.view->detail()->findChild<QWidget*>("edidFacts");
            for (int round = 0; round < 500 && !facts->isVisible(); ++round) {
                rig.harness.queue.runUntilIdle();
                QTest::qWait(5);
            }
            ASSERT_TRUE(facts->isVisible());
            rig.settle();
        }
        const std::string name = itemName(item) + " beside a sidebar " + std::to_string(sidebarWidth) + " wide";
        QScrollArea* area = rig.pageScrollArea();
        QWidget* frame = area ? area->viewport() : rig.view->detail();
        if (area) {
            EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << name;
            EXPECT_LE(area->widget()->width(), frame->width()) << name;
        }
        EXPECT_LE(rig.view->detail()->width(), rig.view->width()) << name;
        for (const QString& problem : outside(area ? area->widget() : rig.view->detail(), frame))
            ADD_FAILURE() << name << ": " << problem.toStdString();
        for (const QString& problem : outside(rig.view->sidebar()->viewport(), rig.view->sidebar()->viewport()))
            ADD_FAILURE() << name << " (sidebar): " << problem.toStdString();
        // A display row is as wide as the list, so its name elides inside it.
        for (const auto& display : rig.store().displays()) {
            const SidebarDisplayRow* row = rig.view->sidebar()->displayRow(display.id);
            ASSERT_NE(row, nullptr);
            EXPECT_LE(row->geometry().right(), rig.view->sidebar()->viewport()->width() - 1)
                << name << ": the row of " << display.id;
        }
        if (!pictures.isEmpty()) {
            QString file = QString::fromStdString(name);
            file.replace(' ', '-');
            rig.view->grab().save(QDir(pictures).filePath(QStringLiteral("long-names-") + file + QStringLiteral(".png")));
        }
    }
    }

    // The sidebar cuts the long names with "…" on one line.
    SidebarDisplayRow* row = rig.view->sidebar()->displayRow("ext");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->name(), QString::fromStdString(longName("Custom")));
    EXPECT_LE(row->width(), rig.view->sidebar()->viewport()->width());
}

// A display named by a settings file with a million characters: its page and
// the others lay out no more of the name than any text view shows. The title
// bar gets the name's start, and every picker entry (the reference display,
// the mirror source) is cut; the whole name stays the selection's title and
// the pickers' entries, which assistive clients read.
TEST(MainWindowLongNames, AnEndlessDisplayNameIsLaidOutOnlyByItsStart) {
    test::MainWindowRig rig({test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext"),
                             test::StoreHarness::external("third")},
                            {860, 600});
    const QString endless = QStringLiteral("Desk ").repeated(200'000);
    Preferences preferences = rig.store().preferences();
    preferences.displayNames["ext"] = endless.toStdString();
    rig.store().setPreferences(preferences);
    const QString shown = ShownText::cut(endless);

    for (const char* id : {"ext", "third"}) {
        SCOPED_TRACE(id);
        rig.select(SidebarItem::display(id));
        if (std::string(id) == "ext") {
            EXPECT_TRUE(rig.view->title() == endless) << rig.view->title().size();
            EXPECT_TRUE(rig.view->window()->windowTitle() == shown) << rig.view->window()->windowTitle().size();
        }
        EXPECT_LE(rig.view->window()->windowTitle().size(), ShownText::kLongest + 1);
        bool offered = false;
        for (MenuPicker* picker : rig.view->detail()->findChildren<MenuPicker*>()) {
            for (int index = 0; index < picker->count(); ++index) {
                EXPECT_LE(picker->itemText(index).size(), ShownText::kLongest + 1)
                    << picker->objectName().toStdString();
                if (picker->entry(index) == endless) {
                    offered = true;
                    EXPECT_TRUE(picker->itemText(index) == shown) << picker->objectName().toStdString();
                }
            }
        }
        EXPECT_EQ(offered, std::string(id) == "third");
    }
}

}  // namespace
}  // namespace lumenta
