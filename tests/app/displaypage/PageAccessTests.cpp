/*
 * Tests that resolution tiles on the display page and screen tiles on the arrangement map can be
 * found, named and operated through Qt accessibility and the keyboard, not only by the mouse.
 * Resolution tiles are looked up by object name and driven through their accessible action
 * interface or their context menu. Results are then read back from the store's pending change, its
 * favorites preferences and the tile's accessible state. Map tests build an ArrangementPage
 * through MapPage, choose a tile by click, press action or Space, then republish, refresh or
 * reshow the page to see which selection survives. Every action is followed by flushPage so
 * deferred deletions and queued calls run before anything is checked.
 */
#include "LumentaApp/DisplayPage/ArrangementPage.h"
#include "LumentaApp/DisplayPage/ResolutionTile.h"
#include "LumentaApp/DisplayPage/ScreenTile.h"
#include "LumentaApp/DisplayPage/WorkspaceMap.h"
#include "tests/app/displaypage/PageRig.h"
#include "tests/app/support/FocusWalk.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace lumenta {
namespace {

using test::DisplayPageRig;
using test::flushPage;
using test::FocusWalk;
using test::StoreHarness;

// Returns null when Qt has no accessible interface for the widget, so callers assert the result
// before calling through it.
QAccessibleActionInterface* actionsOf(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->actionInterface() : nullptr;
}

// ---- resolution and More Space tiles ----

TEST(ResolutionTileAccess, PressStartsTheChangeAsAClickDoes) {
    // No toggle is offered: only the state changes the current choice.
    struct Case {
        // Object name of the tile, written as kind, colon, then size; the size part is also what
        // the mode title must start with after the press.
        const char* tile;
        QString action;
    } cases[] = {
        {"resolution:1920 × 1080", QAccessibleActionInterface::pressAction()},
        {"moreSpace:3072 × 1728", QAccessibleActionInterface::pressAction()},
    };
    // Each case builds its own rig, so a pending change left by one case cannot satisfy the next.
    for (const Case& c : cases) {
        DisplayPageRig rig({StoreHarness::builtInDisplay(), test::withMoreSpace()});
        DisplayPage& page = rig.open("ext");
        auto* tile = page.findChild<ResolutionTile*>(QString::fromUtf8(c.tile));
        ASSERT_NE(tile, nullptr) << c.tile;
        QAccessibleActionInterface* actions = actionsOf(tile);
        ASSERT_NE(actions, nullptr) << c.tile;
        EXPECT_TRUE(actions->actionNames().contains(c.action)) << c.tile;
        EXPECT_FALSE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction())) << c.tile;
        // The tile must not already be the selected one, or a pending change after the press would
        // prove nothing.
        EXPECT_FALSE(QAccessible::queryAccessibleInterface(tile)->state().selected) << c.tile;
        actions->doAction(c.action);
        flushPage();
        EXPECT_TRUE(rig.store().hasPendingChange()) << c.tile << " " << c.action.toStdString();
        // For example "moreSpace:3072 × 1728" gives "3072 × 1728", which is compared with that
        // many leading characters of the new current mode's title.
        const QString size = QString::fromUtf8(c.tile).section(QLatin1Char(':'), 1);
        EXPECT_EQ(QString::fromStdString(rig.display("ext").currentMode->title()).left(size.size()), size) << c.tile;
    }
}

// One QAction backs both the context menu entry and the accessible named action, and its wording
// flips between add and remove as the favorite state changes.
TEST(ResolutionTileAccess, FavoritesByContextMenuAndNamedAction) {
    DisplayPageRig rig({StoreHarness::builtInDisplay(), test::withMoreSpace()});
    DisplayPage& page = rig.open("ext");
    for (const char* name : {"resolution:1920 × 1080", "moreSpace:3072 × 1728"}) {
        auto* tile = page.findChild<ResolutionTile*>(QString::fromUtf8(name));
        ASSERT_NE(tile, nullptr) << name;
        // Exactly one action must be attached to the tile, and the context menu is expected to
        // show only that one.
        ASSERT_EQ(tile->actions().size(), 1) << name;
        QAction* menuEntry = tile->actions().front();
        {  // the right button opens the menu with the entry
            QContextMenuEvent request(QContextMenuEvent::Mouse, tile->rect().center(),
                                      tile->mapToGlobal(tile->rect().center()));
            // The event is sent synchronously and the menu is expected to be left open as the
            // active popup, which is why it is closed explicitly afterwards.
            QApplication::sendEvent(tile, &request);
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr) << name;
            EXPECT_EQ(menu->actions(), QList<QAction*>{menuEntry}) << name;
            menu->close();
        }
        // The menu text is title case ("Favorites") while the accessible action names are lower
        // case ("favorites"); both are compared exactly.
        EXPECT_EQ(menuEntry->text(), "Add to Favorites") << name;
        EXPECT_TRUE(actionsOf(tile)->actionNames().contains("Add to favorites")) << name;

        actionsOf(tile)->doAction("Add to favorites");
        flushPage();
        EXPECT_TRUE(tile->isFavorite()) << name;
        EXPECT_EQ(menuEntry->text(), "Remove from Favorites") << name;
        EXPECT_TRUE(actionsOf(tile)->actionNames().contains("Remove from favorites")) << name;
        EXPECT_FALSE(actionsOf(tile)->actionNames().contains("Add to favorites")) << name;
        // favoriteModes is keyed by display id, so one added favorite shows as a single entry
        // under "ext".
        EXPECT_EQ(rig.store().preferences().favoriteModes.at("ext").size(), 1u) << name;

        menuEntry->trigger();  // the context menu's entry takes it away again
        flushPage();
        EXPECT_FALSE(tile->isFavorite()) << name;
        EXPECT_TRUE(rig.store().preferences().favoriteModes.at("ext").empty()) << name;
        EXPECT_FALSE(rig.store().hasPendingChange()) << name;  // a favourite changes no mode
    }
}

// A More Space tile's accessible name carries both the HiDPI kind and the text size, while a tile
// without HiDPI carries only the text size.
TEST(ResolutionTileAccess, MoreSpaceTilesCarryTheirFullName) {
    DisplayPageRig rig({StoreHarness::builtInDisplay(), test::withMoreSpace()});
    DisplayPage& page = rig.open("ext");
    auto* tile = page.findChild<ResolutionTile*>("moreSpace:3072 × 1728");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->accessibleName(), "3072 × 1728 HiDPI, Text 83%");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(tile)->text(QAccessible::Name), "3072 × 1728 HiDPI, Text 83%");
    EXPECT_EQ(page.findChild<ResolutionTile*>("moreSpace:2560 × 1440")->accessibleName(), "2560 × 1440, Text 100%");
}

// A tile names its kind once: the detail line says "HiDPI" or "Standard"
// itself; only a caption standing in for it leaves the title to say "HiDPI".
TEST(ResolutionTileAccess, EveryTileSaysItsKindOnce) {
    // Adds a 1280 × 720 HiDPI mode so the page is sure to show at least one tile whose detail
    // begins with "HiDPI".
    DisplayPageRig rig({StoreHarness::builtInDisplay(), test::withMoreSpace([](Display& display) {
                            display.modes.push_back(test::hiDPIMode(1280, 720));
                        })});
    DisplayPage& page = rig.open("ext");
    int hiDPI = 0;
    for (auto* tile : page.findChildren<ResolutionTile*>()) {
        const QString name = tile->accessibleName();
        SCOPED_TRACE(name.toStdString());
        EXPECT_LE(name.count(QStringLiteral("HiDPI")), 1);
        // Only tiles whose detail itself starts with the kind word are held to the title, comma,
        // detail form; other tiles are checked only for saying HiDPI at most once.
        if (tile->detail().startsWith(QStringLiteral("HiDPI")) || tile->detail().startsWith(QStringLiteral("Standard"))) {
            EXPECT_EQ(name, tile->title() + QStringLiteral(", ") + tile->detail());
            hiDPI += tile->detail().startsWith(QStringLiteral("HiDPI")) ? 1 : 0;
        }
    }
    // Guards against the loop passing with nothing checked.
    EXPECT_GT(hiDPI, 0) << "no HiDPI resolution tile to check";
}

// ---- the arrangement map ----

struct MapPage {
    // The harness is started before the page is built because the page is constructed from its
    // store.
    explicit MapPage(std::vector<Display> displays) : harness(std::move(displays)) {
        harness.start();
        page = std::make_unique<ArrangementPage>(*harness.store);
        page->resize(700, 600);
        page->show();
        flushPage();
    }
    // Map tiles are named "tile:" followed by the display id and live under the map widget.
    ScreenTile* tile(const char* id) { return page->map()->findChild<ScreenTile*>(QStringLiteral("tile:") + id); }
    // Turns a display off for good; it keeps its place on the map.
    void turnOff(const std::string& id) {
        // disconnect alone would leave a pending change; confirm commits it, so the display is off
        // for good before the test continues.
        harness.store->disconnect(test::find(harness.store->displays(), id));
        harness.store->confirm();
        flushPage();
    }
    StoreHarness harness;
    std::unique_ptr<ArrangementPage> page;
};

// Three displays: the main "a", "b" to its right and "c" below it.
std::vector<Display> threeDisplays() {
    // Origins are in desktop pixels; b at x 2560 and c at y 1440 sit edge to edge with a, matching
    // the 2560 × 1440 size the tiles announce.
    return {test::with(test::display("a"), [](Display& d) { d.isMain = true; }),
            test::with(test::display("b"), [](Display& d) { d.origin = {.x = 2560, .y = 0}; }),
            test::with(test::display("c"), [](Display& d) { d.origin = {.x = 0, .y = 1440}; })};
}

// Each case picks a tile in one of three ways, then checks that republishing keeps the choice
// while reshowing the page keeps it only if that display is still on.
TEST(WorkspaceMapSelection, AChosenTileStaysUntilTheConnectedDisplaysChange) {
    struct Case {
        const char* chosen;
        const char* how;  // "click", "press", "keys"
    } cases[] = {{"c", "click"}, {"b", "click"}, {"c", "press"}, {"b", "keys"}};
    for (const Case& c : cases) {
        MapPage rig(threeDisplays());
        // c is turned off before anything is chosen, and the selection starts on the main display
        // "a".
        rig.turnOff("c");
        ASSERT_FALSE(test::find(rig.harness.store->displays(), "c").isEnabled);
        EXPECT_EQ(rig.page->map()->selection(), "a");
        ScreenTile* tile = rig.tile(c.chosen);
        ASSERT_NE(tile, nullptr) << c.chosen;
        const std::string how = c.how;
        if (how == "click") {
            QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        } else if (how == "press") {
            actionsOf(tile)->doAction(QAccessibleActionInterface::pressAction());
        } else {
            tile->setFocus();
            QTest::keyClick(tile, Qt::Key_Space);
        }
        EXPECT_EQ(rig.page->map()->selection(), c.chosen) << how;
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(tile)->state().selected) << how;
        // Publishing again (the tick, a refresh of the same displays) keeps the choice.
        rig.harness.advance(2);
        rig.harness.store->refresh();
        flushPage();
        EXPECT_EQ(rig.page->map()->selection(), c.chosen) << c.chosen << " " << how;
        // Coming on screen again keeps a connected choice and drops one that is off.
        rig.page->hide();
        rig.page->show();
        flushPage();
        // c was turned off, so reshowing falls back to "a"; b is still on and stays chosen.
        EXPECT_EQ(rig.page->map()->selection(), std::string(c.chosen) == "c" ? "a" : c.chosen) << how;
    }
}

TEST(WorkspaceMapSelection, ADisconnectedChoiceFallsBackToTheMainDisplay) {
    MapPage rig(threeDisplays());
    QTest::mouseClick(rig.tile("b"), Qt::LeftButton, {}, rig.tile("b")->rect().center());
    ASSERT_EQ(rig.page->map()->selection(), "b");
    // Index 1 is "b" in the order threeDisplays builds, so this removes the chosen display from
    // the backend before the store refreshes.
    rig.harness.backend->displays.erase(rig.harness.backend->displays.begin() + 1);
    rig.harness.store->refresh();
    flushPage();
    EXPECT_EQ(rig.page->map()->selection(), "a");
}

// StrongFocus lets tiles take focus by both Tab and click, and the Button role matches the press
// action the map tests use.
TEST(WorkspaceMapSelection, TilesAreNamedAndReachable) {
    MapPage rig(threeDisplays());
    for (const char* id : {"a", "b", "c"}) {
        ScreenTile* tile = rig.tile(id);
        ASSERT_NE(tile, nullptr) << id;
        EXPECT_EQ(tile->focusPolicy(), Qt::StrongFocus) << id;
        EXPECT_EQ(tile->accessibleName(), QStringLiteral("Display %1, 2560 × 1440").arg(id)) << id;
        EXPECT_EQ(QAccessible::queryAccessibleInterface(tile)->role(), QAccessible::Button) << id;
    }
}

// ---- Tab walk ----

TEST(PageKeyboard, EveryControlIsReachedByTabAndNamed) {
    DisplayPageRig rig({StoreHarness::builtInDisplay(), test::withMoreSpace([](Display& d) { d.hdr = HDRStatus::off; })});
    DisplayPage& page = rig.open("ext");
    // Collects the focus chain of the whole window, not just the page, so tab stops in any
    // enclosing widget are included.
    const QList<QWidget*> onPage = FocusWalk::tabOrder(page.window());
    EXPECT_GT(onPage.size(), 10);
    // describe of an empty list is expected to be empty text, so any unnamed tab stop fails with
    // its description in the message.
    EXPECT_EQ(FocusWalk::describe(FocusWalk::unnamedTabStops(page.window())).toStdString(), "");
    for (const char* name : {"setAsMain", "displayOn", "dimmingSlider", "moreSpace:3072 × 1728", "rotation", "hdr",
                             "mirror", "move", "technicalDetails"}) {
        QWidget* control = page.findChild<QWidget*>(QString::fromUtf8(name));
        ASSERT_NE(control, nullptr) << name;
        // A control counts as reached when it or one of its descendants is in the tab order, which
        // covers composite controls whose focus lands on an inner widget.
        const bool reached = std::any_of(onPage.begin(), onPage.end(), [&](QWidget* widget) {
            return widget == control || control->isAncestorOf(widget);
        });
        EXPECT_TRUE(reached) << name;
    }

    // The arrangement map lives on a separate ArrangementPage, so its tab walk is checked on its
    // own window.
    MapPage map(threeDisplays());
    QWidget* mapWindow = map.page->window();
    const QList<QWidget*> onMap = FocusWalk::tabOrder(mapWindow);
    EXPECT_EQ(FocusWalk::describe(FocusWalk::unnamedTabStops(mapWindow)).toStdString(), "");
    for (const char* id : {"a", "b", "c"}) EXPECT_TRUE(onMap.contains(map.tile(id))) << id;
}

}  // namespace
}  // namespace lumenta
