#include "DisplayCore/Demo/DemoBackend.h"
#include "LumentaApp/DisplayPage/ArrangementPage.h"
#include "LumentaApp/DisplayPage/BrightnessSection.h"
#include "LumentaApp/DisplayPage/DetailsSection.h"
#include "LumentaApp/DisplayPage/DisplayHeader.h"
#include "LumentaApp/DisplayPage/DisplayPage.h"
#include "LumentaApp/DisplayPage/PercentSlider.h"
#include "LumentaApp/DisplayPage/ScreenTile.h"
#include "LumentaApp/DisplayPage/WorkspaceMap.h"
#include "LumentaApp/Kit/CommittingSlider.h"
#include "LumentaApp/MainWindow/MainView.h"
#include "LumentaApp/State/AppStore.h"
#include "tests/app/support/DeskDisplays.h"
#include "tests/app/support/MainWindowRig.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/support/Builders.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

using test::StoreHarness;

TEST(DisplayPage, SameIdForwardsValuesAndAnotherIdRebuilds) {
    StoreHarness harness;
    AppStore& store = harness.start();
    DisplayPage page(store, "ext");
    QWidget* brightness = page.section(PageSections::Kind::brightness);
    ASSERT_NE(brightness, nullptr);
    store.brightness(0.5, {"ext"});
    EXPECT_EQ(page.section(PageSections::Kind::brightness), brightness);
    EXPECT_DOUBLE_EQ(static_cast<BrightnessSection*>(brightness)->brightness(), 0.5);
    page.setDisplayID("built-in");
    EXPECT_EQ(page.section(PageSections::Kind::hardware), nullptr);
    EXPECT_NE(page.section(PageSections::Kind::brightness), nullptr);
}

TEST(DisplayPage, HeaderSummaryAndDetails) {
    Display hidpi = test::display("a");
    hidpi.currentMode = test::hiDPIMode(2560, 1440);
    EXPECT_EQ(DisplayHeader::summary(hidpi), "External · 2560 × 1440 HiDPI · 60 Hz");
    EXPECT_EQ(DisplayHeader::summary(test::with(hidpi, [](Display& d) { d.isEnabled = false; })),
              "External · Off until you turn it on or quit Lumenta");
    EXPECT_EQ(DisplayHeader::summary(test::with(test::builtIn(), [](Display& d) { d.currentMode.reset(); })),
              "Built-in");
    auto value = [](const Display& display, const QString& label) {
        for (const auto& [name, text] : DetailsSection::rows(display))
            if (name == label) return text;
        return QString();
    };
    const Display vendor = test::with(hidpi, [](Display& d) {
        d.vendorID = 4268;
        d.modelID = 1;
        d.rotation = 89.7;
    });
    EXPECT_EQ(value(vendor, "Vendor / product"), "0x10AC / 0x0001");
    EXPECT_EQ(value(vendor, "Rotation"), "89°");
    EXPECT_EQ(value(vendor, "Serial number"), "Not reported");
}

TEST(DisplayPage, DimmingCommitRoundsAndRaisesToTheFloor) {
    StoreHarness harness;
    AppStore& store = harness.start();
    DisplayPage page(store, "ext");
    auto* section = static_cast<BrightnessSection*>(page.section(PageSections::Kind::brightness));
    harness.backend->clearLog();
    emit section->dimmingSlider()->slider()->commit(0.4567);
    const auto log = harness.backend->log();
    EXPECT_NE(std::find(log.begin(), log.end(), "brightness ext 0.46"), log.end());
    EXPECT_EQ(section->dimmingSlider()->percentText(), "46%");
    EXPECT_EQ(BrightnessSection::dimmingCaption(store), "Overlay dimming, down to 15%");
}

struct MapRig {
    MapRig() {
        harness.backend->displays = {
            test::with(test::display("a"), [](Display& d) {
                d.isMain = true;
                d.currentMode = test::mode(1920, 1080);
            }),
            test::with(test::display("b"), [](Display& d) {
                d.origin = {.x = 1920, .y = 0};
                d.currentMode = test::mode(1920, 1080);
            }),
        };
        harness.start();
        page = std::make_unique<ArrangementPage>(*harness.store);
        page->resize(700, 600);
        page->show();
        QCoreApplication::processEvents();
    }
    ScreenTile* tile(const char* id) { return page->map()->findChild<ScreenTile*>(QStringLiteral("tile:") + id); }
    StoreHarness harness{{}};
    std::unique_ptr<ArrangementPage> page;
};

TEST(WorkspaceMap, ClickSelectsAndDragLandsSnapped) {
    MapRig rig;
    EXPECT_EQ(rig.page->map()->selection(), "a");  // the main display by default
    ScreenTile* b = rig.tile("b");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->toolTip(), "Drag to move this display. Changes apply right away.");
    // A reader, who cannot drag, is told of the row that moves a display from the keyboard.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(b)->text(QAccessible::Description),
              "Choose this display to move it with Position below. Changes apply right away.");
    const QPoint start = b->rect().center();
    struct Case {
        const char* name;
        QPoint move;
        std::vector<std::string> calls;
    } cases[] = {
        {"2-px move is a click", {2, 0}, {}},
        {"back to the origin", {40, 0}, {}},  // returned below before release
    };
    for (const Case& c : cases) {
        rig.harness.backend->clearLog();
        QTest::mousePress(b, Qt::LeftButton, {}, start);
        QTest::mouseMove(b, start + c.move);
        // A lifted tile follows the pointer, so its local points move with it.
        const bool back = std::string(c.name) == "back to the origin";
        if (back) QTest::mouseMove(b, start - c.move);
        QTest::mouseRelease(b, Qt::LeftButton, {}, back ? start - c.move : start + c.move);
        EXPECT_EQ(rig.harness.backend->log(), c.calls) << c.name;
        EXPECT_EQ(rig.page->map()->selection(), "b") << c.name;
    }
    // From below the first display's corner to an unsnapped (1925, 8): lands on its right edge at the top.
    rig.harness.backend->displays[1].origin = {.x = 1920, .y = 1080};
    rig.harness.store->refresh();
    b = rig.tile("b");
    const QPoint from = b->rect().center();
    const double newScale = rig.page->map()->layout().scale;
    const QPoint by(int(std::lround(5 * newScale)), int(std::lround(-1072 * newScale)));
    QTest::mousePress(b, Qt::LeftButton, {}, from);
    QTest::mouseMove(b, from + by);
    EXPECT_TRUE(rig.page->map()->ghost().has_value());
    QTest::mouseRelease(b, Qt::LeftButton, {}, from);  // the lifted tile moved along
    EXPECT_EQ(test::find(rig.harness.store->displays(), "b").origin, (DisplayOrigin{.x = 1920, .y = 0}));
}

// A mirror shares its source's place on the desktop. Its tile lies on the
// source's, over its lower half, and the source's texts keep above it: each
// name stays readable.
TEST(WorkspaceMap, AMirrorsTileLeavesItsSourcesTextsReadable) {
    MapRig rig;
    Display& mirror = rig.harness.backend->displays[1];
    mirror.origin = {.x = 0, .y = 0};
    mirror.mirrorSourceID = "a";
    rig.harness.store->refresh();
    QCoreApplication::processEvents();
    ScreenTile* source = rig.tile("a");
    ScreenTile* copy = rig.tile("b");
    ASSERT_TRUE(source && copy);
    EXPECT_EQ(ScreenTile::detail(test::find(rig.harness.store->displays(), "b")), "Mirrored");
    const QRect sourceRect = source->geometry();
    const QRect copyRect = copy->geometry();
    EXPECT_TRUE(sourceRect.contains(copyRect)) << "the mirror stays on its source's place";
    const QRectF sourceTexts = source->textBox().translated(sourceRect.topLeft());
    const QRectF copyTexts = copy->textBox().translated(copyRect.topLeft());
    EXPECT_FALSE(sourceTexts.intersects(QRectF(copyRect))) << "the source's texts are not under the mirror";
    // Both text boxes hold a name and a detail line.
    QFont name = source->font();
    name.setPixelSize(11);
    QFont detail = source->font();
    detail.setPixelSize(10);
    const double lines = QFontMetricsF(name).height() + 2 + QFontMetricsF(detail).height();
    EXPECT_GE(sourceTexts.height(), lines);
    EXPECT_GE(copyTexts.height(), lines);
    // The mirror is drawn above its source.
    const QObjectList order = rig.page->map()->children();
    EXPECT_GT(order.indexOf(copy), order.indexOf(source));

    // Mirroring ends: each tile has its own place and its texts the whole tile.
    mirror.origin = {.x = 1920, .y = 0};
    mirror.mirrorSourceID.reset();
    rig.harness.store->refresh();
    QCoreApplication::processEvents();
    EXPECT_FALSE(rig.tile("a")->geometry().intersects(rig.tile("b")->geometry()));
    EXPECT_GT(rig.tile("a")->textBox().height(), sourceTexts.height());
}

// The demo's Studio Monitor turned to 90°: its tile stands upright in the shape of
// its 1440 × 2560 desktop, beside the landscape panel without overlapping it, its
// caption the mode's own width and height; a drop under it lands against its
// lower edge, and the ghost of its own drag has its shape.
TEST(WorkspaceMap, ATurnedDisplaysTileHasItsTurnedShape) {
    DemoBackend demo;
    DisplayConfiguration turned = DisplayConfiguration::from(demo.displays[1]);
    turned.rotation = 90;
    demo.apply({turned});
    StoreHarness harness(demo.displays);
    harness.start();
    ArrangementPage page(*harness.store);
    page.resize(700, 600);
    page.show();
    QCoreApplication::processEvents();
    const auto tile = [&](const char* id) {
        return page.map()->findChild<ScreenTile*>(QStringLiteral("tile:") + id);
    };
    ScreenTile* panel = tile("demo-built-in");
    ScreenTile* studio = tile("demo-studio");
    ASSERT_TRUE(panel && studio);
    // A frame is the scaled extent less 2 points on each side.
    const auto aspect = [](const QRectF& frame) { return (frame.width() + 4) / (frame.height() + 4); };
    EXPECT_NEAR(aspect(studio->frame()), 1440.0 / 2560.0, 0.01);
    EXPECT_NEAR(aspect(panel->frame()), 1512.0 / 982.0, 0.01);
    EXPECT_FALSE(studio->frame().intersects(panel->frame()));
    EXPECT_EQ(ScreenTile::detail(test::find(harness.store->displays(), "demo-studio")), "1440 × 2560");

    // The panel dropped under the turned monitor lands against its lower edge (a
    // lifted tile follows the pointer, so the release is at its own centre).
    const double scale = page.map()->layout().scale;
    const QPoint start = panel->rect().center();
    const QPoint by(int(std::lround(1512 * scale)), int(std::lround(2560 * scale)));
    QTest::mousePress(panel, Qt::LeftButton, {}, start);
    QTest::mouseMove(panel, start + by);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, start);
    // Each display's extent as the backend has it: its origin and its mode's size.
    const auto extent = [&](const char* id) {
        const Display display = test::find(harness.store->displays(), id);
        return DisplayRect{.x = display.origin.x, .y = display.origin.y,
                           .width = static_cast<int32_t>(display.currentMode->width),
                           .height = static_cast<int32_t>(display.currentMode->height)};
    };
    const DisplayRect panelRect = extent("demo-built-in");
    const DisplayRect studioRect = extent("demo-studio");
    EXPECT_EQ(panelRect.y, studioRect.maxY());
    EXPECT_TRUE(panelRect.touches(studioRect));

    // The ghost of the turned monitor's own drag.
    const QPoint from = studio->rect().center();
    QTest::mousePress(studio, Qt::LeftButton, {}, from);
    QTest::mouseMove(studio, from + QPoint(0, 20));
    const std::optional<QRectF> ghost = page.map()->ghost();
    ASSERT_TRUE(ghost.has_value());
    EXPECT_NEAR(aspect(*ghost), 1440.0 / 2560.0, 0.01);
    QTest::mouseRelease(studio, Qt::LeftButton, {}, from);
}

// The desk with its DELL turned to 90°, beside the wide panel and HP, in the
// main window at its default size and on a 1366 × 768 screen at scale 1.75
// (780 × 439 points), where the window's minimum gives way: the narrow upright
// tile shows the DELL's size whole, wrapped where one line is too narrow, and
// its name.
TEST(WorkspaceMap, ATurnedDisplayBesideWideOnesShowsItsSizeWhole) {
    struct Case {
        const char* name;
        QSize window;
    } cases[] = {
        {"the default size", {1040, 760}},
        {"1366 × 768 at 1.75", {778, 405}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::MainWindowRig rig(test::deskDisplays(true));
        rig.view->setMinimumSize(c.window);
        rig.view->resize(c.window);
        rig.select(SidebarItem::page(AppPage::arrangement));
        ASSERT_EQ(rig.view->size(), c.window);
        auto* dell = rig.view->findChild<ScreenTile*>(QStringLiteral("tile:dell"));
        ASSERT_NE(dell, nullptr);
        ASSERT_TRUE(dell->isVisible());
        ASSERT_LT(dell->width(), dell->height()) << "upright";
        const ScreenTile::TextLines lines = dell->textLines();
        EXPECT_EQ(lines.detail.join(QLatin1Char(' ')), QStringLiteral("1080 × 1920")) << dell->width() << " wide";
        EXPECT_EQ(lines.name.join(QLatin1Char(' ')), QStringLiteral("DELL U2723QE")) << dell->width() << " wide";
        // The lines fit the tile's text box.
        const QRectF box = dell->textBox();
        QFont name = dell->font();
        name.setPixelSize(11);
        name.setWeight(QFont::DemiBold);
        QFont detail = dell->font();
        detail.setPixelSize(10);
        for (const QString& line : lines.name) EXPECT_LE(QFontMetricsF(name).horizontalAdvance(line), box.width());
        for (const QString& line : lines.detail)
            EXPECT_LE(QFontMetricsF(detail).horizontalAdvance(line), box.width());
        EXPECT_LE(lines.name.size() * QFontMetricsF(name).height() + 2 +
                      lines.detail.size() * QFontMetricsF(detail).height(),
                  box.height());
    }
}

TEST(WorkspaceMap, NoDragWhileMirroring) {
    MapRig rig;
    Display b = test::find(rig.harness.store->displays(), "b");
    b.mirrorSourceID = "a";
    EXPECT_FALSE(rig.page->map()->canDrag(b));
    b.mirrorSourceID.reset();
    EXPECT_TRUE(rig.page->map()->canDrag(b));
}

}  // namespace
}  // namespace lumenta
