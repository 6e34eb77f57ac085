/*
 * Tests the pieces `UISnapshotter` builds a run from. `name` turns a sidebar item into a file
 * stem, and `detailFileName` turns a display id into a file name that stays inside the target
 * folder. `mainWindow` picks the main window from a list of top-level widgets. `capture` writes a
 * widget as a PNG, writes a line when there is no widget, and passes over files it cannot write.
 */
#include "LumentaApp/Snapshots/UISnapshotter.h"

#include "tests/app/support/StoreHarness.h"
#include "tests/support/Builders.h"
#include "tests/support/TempFolder.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace lumenta::test {
namespace {

// Display stems use the system name, not the one in `preferences.displayNames`. Slashes, NULs and
// spaces become underscores, and an unknown id stands in for the name with dots kept.
TEST(UISnapshotterStems, PagesAndDisplaysBySystemName) {
    StoreHarness harness({with(display("studio"), [](Display& d) { d.name = "Studio Monitor"; }),
                          with(display("slash"), [](Display& d) { d.name = "A/B"; }),
                          with(display("nul"), [](Display& d) { d.name = std::string("a\0b", 3); })});
    AppStore& store = harness.start();
    Preferences preferences = store.preferences();
    preferences.displayNames["studio"] = "My Desk";
    store.setPreferences(preferences);

    const struct {
        SidebarItem item;
        std::string stem;
    } cases[] = {
        {SidebarItem::page(AppPage::virtualDisplays), "page-Virtual_Displays"},
        {SidebarItem::page(AppPage::tools), "page-File_Tools"},
        {SidebarItem::page(AppPage::arrangement), "page-Arrangement"},
        // The system's name, never the custom one.
        {SidebarItem::display("studio"), "display-Studio_Monitor"},
        {SidebarItem::display("slash"), "display-A_B"},
        {SidebarItem::display("nul"), "display-a_b"},
        // Gone: the id stands in, with spaces and slashes replaced.
        {SidebarItem::display("gone id/../x"), "display-gone_id_.._x"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(UISnapshotter::name(each.item, store), each.stem) << each.stem;
    }
}

// Detail names keep spaces, unlike stems, but replace slashes and NUL. "../../etc/x" thus becomes
// the single name ".._.._etc_x".
TEST(UISnapshotterStems, DetailFileNamesStayInsideTheFolder) {
    const struct {
        std::string id;
        std::string file;
    } cases[] = {
        {"37D8832A-2D66-02CA-B9F7-8F30A301B230", "menu-detail-37D8832A-2D66-02CA-B9F7-8F30A301B230.png"},
        {"demo studio", "menu-detail-demo studio.png"},
        {"../../etc/x", "menu-detail-.._.._etc_x.png"},
        {std::string("a\0b", 3), "menu-detail-a_b.png"},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(UISnapshotter::detailFileName(each.id), each.file);
    }
}

// A plain top-level window with the given identifier, title and width.
std::unique_ptr<QWidget> window(const QString& identifier, const QString& title, int width) {
    // The widget is never shown, so the lookup relies on name, title and width alone.
    auto widget = std::make_unique<QWidget>();
    widget->setObjectName(identifier);
    widget->setWindowTitle(title);
    widget->resize(width, 300);
    return widget;
}

// A window qualifies by an identifier of exactly "main", a title of "Lumenta", or a width above
// 800. The first qualifying window in list order wins, whatever the others are.
TEST(UISnapshotterLookup, MainWindowIsTheFirstThatQualifies) {
    struct Shape {
        QString identifier;
        QString title;
        int width;
    };
    const struct {
        const char* what;
        std::vector<Shape> windows;
        int expected;  // index, -1 for none
    } cases[] = {
        {"an earlier wide window wins over a later main", {{"", "Other", 900}, {"main", "", 500}}, 0},
        {"the identifier", {{"panel", "", 300}, {"main", "", 500}}, 1},
        {"an identifier that only begins with main", {{"main-2", "", 500}}, -1},
        {"the title alone", {{"", "Settings", 300}, {"", "Lumenta", 400}}, 1},
        {"exactly 800 wide is not enough", {{"", "", 800}}, -1},
        {"801 wide is", {{"", "", 800}, {"", "", 801}}, 1},
        {"no window", {}, -1},
    };
    for (const auto& each : cases) {
        std::vector<std::unique_ptr<QWidget>> owned;
        std::vector<QWidget*> windows;
        for (const Shape& shape : each.windows) {
            owned.push_back(window(shape.identifier, shape.title, shape.width));
            windows.push_back(owned.back().get());
        }
        // -1 maps to nullptr, the result when nothing qualifies.
        QWidget* expected = each.expected < 0 ? nullptr : windows[static_cast<size_t>(each.expected)];
        EXPECT_EQ(UISnapshotter::mainWindow(windows), expected) << each.what;
    }
}

// The dynamic "identifier" property is set to "main" while the object name says "content", and the
// widget is still found.
TEST(UISnapshotterLookup, IdentifierPropertyOutranksObjectName) {
    auto widget = window("content", "", 300);
    widget->setProperty("identifier", "main");
    EXPECT_EQ(UISnapshotter::mainWindow({widget.get()}), widget.get());
}

// A null widget produces one line naming only the file, not its folder, and no file.
TEST(UISnapshotterCapture, NoWindowWritesTheLineAndNoFile) {
    TempFolder folder;
    std::vector<std::string> lines;
    UISnapshotter::capture(nullptr, folder / "menu.png", [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(lines, std::vector<std::string>{"no window for menu.png\n"});
    EXPECT_FALSE(std::filesystem::exists(folder / "menu.png"));
}

// A large existing file is overwritten. The image is checked for the PNG signature, for a size
// scaled by the device pixel ratio (at a ratio of 2, 240 × 160 gives 480 × 320) and for the fill
// colour.
TEST(UISnapshotterCapture, ReplacesAnExistingFileWithThePicture) {
    TempFolder folder;
    const auto file = folder / "main-page-Settings.png";
    writeFileBytes(file, std::string(100'000, 'x'));
    QWidget widget;
    widget.resize(240, 160);
    widget.setStyleSheet("background: rgb(200, 30, 40)");
    widget.setAutoFillBackground(true);
    std::vector<std::string> lines;

    UISnapshotter::capture(&widget, file, [&](const std::string& line) { lines.push_back(line); });

    EXPECT_TRUE(lines.empty());
    const std::string bytes = readFileBytes(file);
    ASSERT_GE(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    EXPECT_EQ(image.size(), QSize(240, 160) * widget.devicePixelRatio());
    EXPECT_EQ(image.pixelColor(10, 10), QColor(200, 30, 40));
}

// One target has a missing parent folder and the other lies under a regular file. `capture`
// creates no folders and writes no line for either.
TEST(UISnapshotterCapture, AnUnwritableFileIsPassedOverQuietly) {
    TempFolder folder;
    writeFileBytes(folder / "plain", "a file where a folder should be");
    QWidget widget;
    widget.resize(100, 100);
    std::vector<std::string> lines;
    for (const auto& file : {folder / "missing" / "menu.png", folder / "plain" / "menu.png"}) {
        UISnapshotter::capture(&widget, file, [&](const std::string& line) { lines.push_back(line); });
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace lumenta::test
