// Rendered checks of the main window's look: one accent, disabled controls a
// person can still read, chips at the size of the other controls, and a focus
// ring that does not look like a selection.
#include "LumentaApp/DisplayPage/LabeledRow.h"
#include "LumentaApp/DisplayPage/ResolutionTile.h"
#include "LumentaApp/DisplayPage/ScreenTile.h"
#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/ChipButton.h"
#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/FocusRing.h"
#include "LumentaApp/Kit/CommittingSlider.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/MenuPicker.h"
#include "LumentaApp/Kit/Metrics.h"
#include "LumentaApp/Kit/Switch.h"
#include "LumentaApp/MainWindow/Sidebar.h"
#include "LumentaApp/MainWindow/SidebarDisplayRow.h"
#include "tests/app/kit/KitPalettes.h"
#include "tests/app/support/Contrast.h"
#include "tests/app/support/MainWindowRig.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

namespace contrast = test::Contrast;

std::vector<Display> twoDisplays() { return {test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext")}; }

// Runs `check` in the light theme, then with the application switched to dark.
void inLightAndDark(const std::function<void(const char* theme)>& check) {
    check("light");
    const QPalette original = QApplication::palette();
    QApplication::setPalette(test::themeSwitchDarkPalette());
    test::MainWindowRig::settle();
    check("dark");
    QApplication::setPalette(original);
    test::MainWindowRig::settle();
}

// The part of the window a widget covers, as the window draws it.
QImage drawn(const test::MainWindowRig& rig, const QWidget* widget, int margin = 0) {
    const QRect area(widget->mapTo(rig.view.get(), QPoint(0, 0)), widget->size());
    return rig.view->grab(area.adjusted(-margin, -margin, margin, margin)).toImage();
}

Display displayWithID(AppStore& store, const std::string& id) {
    for (const auto& display : store.displays())
        if (display.id == id) return display;
    throw std::runtime_error("no display " + id);
}

TEST(MainWindowLook, SelectionsSlidersAndMenusUseTheAppsAccent) {
    test::MainWindowRig rig(twoDisplays());
    inLightAndDark([&](const char* theme) {
        const QColor accent = Brand::accent(rig.view->palette());
        // The sidebar's selected row.
        rig.select(SidebarItem::display("ext"));
        Sidebar* sidebar = rig.view->sidebar();
        const QRect row = sidebar->visualItemRect(sidebar->itemFor(SidebarItem::display("ext")));
        const QImage selected = sidebar->viewport()->grab(row).toImage();
        EXPECT_TRUE(contrast::near(contrast::dominant(selected), accent))
            << theme << ": selection " << contrast::dominant(selected).name().toStdString();

        // The sidebar's context menu, its first entry under the pointer.
        QMenu* menu = sidebar->contextMenuFor("ext");
        menu->popup(sidebar->mapToGlobal(QPoint(20, 20)));
        menu->setActiveAction(menu->actions().front());
        test::MainWindowRig::settle();
        EXPECT_GT(contrast::countNear(menu->grab().toImage(), accent), 40) << theme << ": context menu";
        menu->close();

        // A picker's pop-up list: the current entry.
        rig.select(SidebarItem::page(AppPage::settings));
        auto* picker = rig.view->findChild<QComboBox*>("dimmingMethod");
        ASSERT_NE(picker, nullptr);
        picker->showPopup();
        test::MainWindowRig::settle();
        EXPECT_GT(contrast::countNear(picker->view()->window()->grab().toImage(), accent), 40) << theme << ": picker";
        picker->hidePopup();
    });
}

// At a fractional scale a repaint of the selected row alone, as a selection
// moving away does, must clear all the row's highlight: the highlight stays in
// the device pixels that repaint, wherever the row falls in the window.
TEST(MainWindowLook, TheSidebarsHighlightStaysInThePixelsItsRowRepaints) {
    test::MainWindowRig rig(twoDisplays());
    rig.select(SidebarItem::display("ext"));
    Sidebar* sidebar = rig.view->sidebar();
    QListWidgetItem* item = sidebar->itemFor(SidebarItem::display("ext"));
    const QRect row = sidebar->visualItemRect(item);
    QStyleOptionViewItem option;
    option.initFrom(sidebar->viewport());
    option.rect = row;
    option.state |= QStyle::State_Selected;
    const QModelIndex index = sidebar->model()->index(sidebar->row(item), 0);
    for (const qreal ratio : {1.25, 1.5, 1.75, 2.0}) {
        // Shifts by a logical pixel put the row's edges at each fraction of a device pixel.
        for (int shift = 0; shift < 4; ++shift) {
            const QRect placed = row.translated(shift, shift);
            const QSize area = QSize(placed.right() + 8, placed.bottom() + 8) * ratio;
            QImage image(area, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.translate(shift, shift);
            sidebar->itemDelegate()->paint(&painter, option, index);
            painter.end();
            // The pixels a repaint of the row covers, mapped as Qt maps a repainted region.
            const QRegion repainted = QRegion(placed) * QTransform::fromScale(ratio, ratio);
            int inside = 0;
            int outside = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (qAlpha(image.pixel(x, y)) == 0) continue;
                    ++(repainted.contains(QPoint(x, y)) ? inside : outside);
                }
            }
            EXPECT_GT(inside, 0) << ratio << " shifted " << shift;
            EXPECT_EQ(outside, 0) << ratio << " shifted " << shift;
        }
    }
}

// Keep is filled with the accent of the theme the bar shows in, whether the
// theme changed while the bar was hidden or while it shows.
TEST(MainWindowLook, TheKeepButtonIsFilledWithTheAccentOfTheTheme) {
    test::MainWindowRig rig(twoDisplays());
    auto* keep = rig.view->findChild<QPushButton*>("keep");
    ASSERT_TRUE(keep);
    const auto expectAccentFill = [&](const char* theme) {
        rig.settle();
        EXPECT_TRUE(contrast::near(contrast::dominant(keep->grab().toImage()), Brand::accent(rig.view->palette())))
            << theme;
    };
    const QPalette original = QApplication::palette();
    QApplication::setPalette(test::themeSwitchDarkPalette());
    rig.settle();
    rig.store().disconnect(rig.store().displays().back());
    rig.settle();
    ASSERT_TRUE(keep->isVisible());
    expectAccentFill("dark, switched to while hidden");
    QApplication::setPalette(original);
    expectAccentFill("light, switched to while shown");
}

TEST(MainWindowLook, TheGroupsPagesSliderIsTintedWithTheAccent) {
    test::MainWindowRig rig(twoDisplays());
    Preferences preferences = rig.store().preferences();
    preferences.groups.push_back(DisplayGroup{.id = Uuid::random(), .name = "Desk", .displayIDs = {"built-in", "ext"}});
    rig.store().setPreferences(preferences);
    rig.select(SidebarItem::page(AppPage::groups));
    auto* slider = rig.view->findChild<CommittingSlider*>("groupSlider");
    ASSERT_NE(slider, nullptr);
    inLightAndDark([&](const char* theme) {
        EXPECT_GT(contrast::countNear(drawn(rig, slider), Brand::accent(rig.view->palette()), 60), 20) << theme;
    });
}

// A disabled control's edge or text keeps 3:1 against what it is drawn on.
TEST(MainWindowLook, DisabledControlsStayLegible) {
    test::MainWindowRig rig({test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext"),
                             test::StoreHarness::external("off")});
    rig.store().disconnect(displayWithID(rig.store(), "off"));
    rig.store().confirm();
    rig.select(SidebarItem::display("ext"));
    rig.store().rotate(displayWithID(rig.store(), "ext"), 90);
    ASSERT_TRUE(rig.store().hasPendingChange());
    rig.settle();
    auto* displayOn = rig.view->findChild<Switch*>("displayOn");
    ASSERT_NE(displayOn, nullptr);
    ASSERT_TRUE(displayOn->isVisible());
    ASSERT_FALSE(displayOn->isEnabled());
    inLightAndDark([&](const char* theme) {
        // The switch's track and a little of what lies around it.
        const QRect track((displayOn->width() - metrics::kSwitchWidth) / 2, (displayOn->height() - metrics::kSwitchHeight) / 2,
                          metrics::kSwitchWidth, metrics::kSwitchHeight);
        const QImage image =
            rig.view->grab(QRect(displayOn->mapTo(rig.view.get(), track.topLeft()), track.size()).adjusted(-2, -2, 2, 2))
                .toImage();
        // The track's leading end, away from the knob of a switch that is on: its
        // edge and fill against the background.
        ASSERT_TRUE(displayOn->isChecked());
        const QImage end = image.copy(0, image.height() / 2 - 1, image.width() / 4, 3);
        EXPECT_GE(contrast::strongest(end, image.pixelColor(0, 0)), 3.0) << theme << ": Display On while pending";
    });

    // A row's title in a section that waits for the change.
    QWidget* title = nullptr;
    for (LabeledRow* row : rig.view->findChildren<LabeledRow*>())
        if (!title && row->isVisible() && !row->titleLabel()->isEnabled()) title = row->titleLabel();
    ASSERT_NE(title, nullptr);
    inLightAndDark([&](const char* theme) {
        const QImage image = drawn(rig, title);
        EXPECT_GE(contrast::strongest(image, contrast::dominant(image)), 3.0) << theme << ": a waiting row's title";
    });

    // A picker of a section that waits: dimmed as a whole, its entry still legible.
    auto* edge = rig.view->findChild<MenuPicker*>("edge");
    ASSERT_NE(edge, nullptr);
    ASSERT_FALSE(edge->isEnabled());
    inLightAndDark([&](const char* theme) {
        const QImage image = drawn(rig, edge).copy(edge->rect().adjusted(3, 3, -3, -3));
        EXPECT_GE(contrast::strongest(image, contrast::dominant(image)), 3.0) << theme << ": a waiting picker";
    });

    // "Turn On" of an off display, in the selected row, while a change waits.
    rig.select(SidebarItem::display("off"));
    QPushButton* turnOn = rig.view->sidebar()->displayRow("off")->turnOnButton();
    ASSERT_TRUE(turnOn->isVisible());
    ASSERT_FALSE(turnOn->isEnabled());
    inLightAndDark([&](const char* theme) {
        const QImage image = drawn(rig, turnOn);
        EXPECT_GE(contrast::strongest(image, contrast::dominant(image)), 3.0) << theme << ": Turn On while pending";
    });
}

// The ink a text leaves: the height of the pixels unlike the background.
int inkHeight(const QImage& image) {
    const QColor background = contrast::dominant(image);
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (contrast::ratio(image.pixelColor(x, y), background) > 2) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom - top + 1;
}

TEST(MainWindowLook, RotationChipsUseTheTextSizeOfTheOtherControls) {
    test::MainWindowRig rig(twoDisplays());
    rig.select(SidebarItem::display("ext"));
    auto* rotation = rig.view->findChild<QWidget*>("rotation");
    ASSERT_NE(rotation, nullptr);
    auto* chip = rotation->findChild<ChipButton*>("segment:3");  // "270°", not selected
    ASSERT_NE(chip, nullptr);
    ASSERT_FALSE(chip->isActive());
    rig.pageScrollArea()->ensureWidgetVisible(chip);
    rig.settle();
    const int expected = QFontMetrics(Look::font(Look::TextStyle::body)).tightBoundingRect(QStringLiteral("270")).height();
    EXPECT_GE(inkHeight(chip->grab().toImage()), expected - 1);
}

// Where focusing a tile changed its drawing: pixels in the band `band` wide
// along its edges (where a selection draws its border), and inside that band.
struct FocusChange {
    int edge = 0;
    int inside = 0;
};

FocusChange focusChange(const QImage& before, const QImage& after, int band) {
    FocusChange change;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            const QColor a = before.pixelColor(x, y), b = after.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 30) continue;
            const bool edge = x < band || y < band || x >= before.width() - band || y >= before.height() - band;
            ++(edge ? change.edge : change.inside);
        }
    return change;
}

// The keyboard in use, as after Tab: focus rings show.
struct KeyboardInUse {
    KeyboardInUse() { FocusRing::setKeyboardInUse(true); }
    ~KeyboardInUse() { FocusRing::setKeyboardInUse(false); }
};

// A focused tile shows a ring that stays clear of the edge the selection
// draws in the accent, so focus and selection never look alike.
TEST(MainWindowLook, AFocusedTileDoesNotLookSelectedAndKeepsItsStar) {
    KeyboardInUse keyboard;
    test::MainWindowRig rig(twoDisplays());
    rig.select(SidebarItem::display("ext"));
    rig.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.view.get()));
    ResolutionTile* tile = nullptr;
    for (ResolutionTile* candidate : rig.view->findChildren<ResolutionTile*>())
        if (candidate->isVisible() && !candidate->isActive() && candidate->isEnabled() && !tile) tile = candidate;
    ASSERT_NE(tile, nullptr);
    tile->setFavorite(true);
    const QImage idle = tile->grab().toImage();
    tile->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(tile->hasFocus());
    const QImage focused = tile->grab().toImage();
    const FocusChange change = focusChange(idle, focused, 2);
    EXPECT_GT(change.inside, 20) << "the focus shows";
    EXPECT_EQ(change.edge, 0) << "the focus ring is drawn where a selection's border is";
    EXPECT_GT(contrast::countNear(focused, QColor(255, 204, 0), 60), 4) << "the favourite's star stays";
}

TEST(MainWindowLook, AFocusedMapTileDoesNotLookSelected) {
    KeyboardInUse keyboard;
    test::MainWindowRig rig(twoDisplays());
    rig.select(SidebarItem::page(AppPage::arrangement));
    rig.view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(rig.view.get()));
    const QColor tint = Brand::accent(rig.view->palette());
    // The selected screen is edged in the accent; focus another one.
    ScreenTile* other = nullptr;
    for (ScreenTile* tile : rig.view->findChildren<ScreenTile*>()) {
        const QImage look = tile->grab().toImage();
        const QImage edge = look.copy(0, look.height() / 3, 3, look.height() / 3);
        if (tile->isVisible() && contrast::countNear(edge, tint, 60) == 0) other = tile;
    }
    ASSERT_NE(other, nullptr);
    const QImage idle = other->grab().toImage();
    other->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(other->hasFocus());
    const FocusChange change = focusChange(idle, other->grab().toImage(), 3);
    EXPECT_GT(change.inside, 20) << "the focus shows";
    EXPECT_EQ(change.edge, 0) << "the focus ring is drawn where a selection's border is";
}

}  // namespace
}  // namespace lumenta
