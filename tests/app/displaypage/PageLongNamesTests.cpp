#include "LumentaApp/DisplayPage/ArrangementPage.h"
#include "LumentaApp/DisplayPage/LabeledRow.h"
#include "LumentaApp/DisplayPage/ScreenTile.h"
#include "LumentaApp/DisplayPage/WorkspaceMap.h"
#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/Metrics.h"
#include "LumentaApp/Kit/MenuPicker.h"
#include "LumentaApp/Kit/ShownText.h"
#include "tests/app/displaypage/PageRig.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

using test::DisplayPageRig;
using test::flushPage;
using test::StoreHarness;

// The detail column at the window's smallest content size (860 × 600) beside a
// sidebar of its usual width.
constexpr QSize kSmallest{860 - 230 - 1, 600 - 52};

// A valid custom name of the longest kind.
QString longName(QChar letter) {
    QString name = QStringLiteral("Studio Display ") + QString(113, letter);
    return name.left(128);
}

void nameEveryDisplay(AppStore& store) {
    Preferences preferences = store.preferences();
    char letter = 'a';
    for (const Display& display : store.displays())
        preferences.displayNames[display.id] = longName(QLatin1Char(letter++)).toStdString();
    ASSERT_TRUE(store.persist(preferences));
    flushPage();
}

// Everything the page shows lies within its viewport's width, and it cannot scroll sideways.
void expectInsideTheViewport(QScrollArea& page, const char* name) {
    EXPECT_EQ(page.horizontalScrollBar()->maximum(), 0) << name;
    const int width = page.viewport()->width();
    for (QWidget* widget : page.widget()->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&page) || widget->width() == 0) continue;
        const QPoint at = widget->mapTo(page.viewport(), QPoint(0, 0));
        EXPECT_GE(at.x(), 0) << name << " " << widget->objectName().toStdString()
                             << widget->metaObject()->className();
        EXPECT_LE(at.x() + widget->width(), width) << name << " " << widget->objectName().toStdString() << " "
                                                  << widget->metaObject()->className();
    }
}

// The row titles of the arrangement section are shown whole.
void expectWholeRowTitles(QWidget& page, const char* name) {
    for (LabeledRow* row : page.findChildren<LabeledRow*>()) {
        if (!row->isVisibleTo(&page)) continue;
        ElidedLabel* title = row->titleLabel();
        const int needed = QFontMetrics(title->font()).horizontalAdvance(title->text());
        if (needed > 200) continue;  // long titles may elide
        EXPECT_GE(title->width(), needed) << name << " " << title->text().toStdString();
    }
}

TEST(PageLongNames, DisplayPageHoldsAtTheSmallestSize) {
    DisplayPageRig rig({StoreHarness::builtInDisplay(), StoreHarness::external("ext"), StoreHarness::external("third")});
    rig.harness.start();
    nameEveryDisplay(rig.store());
    for (const char* id : {"ext", "built-in"}) {
        DisplayPage& page = rig.open(id, kSmallest);
        ASSERT_NE(page.section(PageSections::Kind::arrangement), nullptr) << id;
        expectInsideTheViewport(page, id);
        expectWholeRowTitles(page, id);
        // A hidden picker has never been laid out: its width says nothing.
        for (MenuPicker* picker : page.findChildren<MenuPicker*>()) {
            if (!picker->isVisibleTo(&page)) continue;
            EXPECT_LE(picker->width(), MenuPicker::kMaximumWidth) << id << " " << picker->objectName().toStdString();
        }
    }
}

TEST(PageLongNames, ArrangementPageHoldsAtTheSmallestSize) {
    StoreHarness harness({StoreHarness::builtInDisplay(), StoreHarness::external("ext"), StoreHarness::external("third")});
    AppStore& store = harness.start();
    nameEveryDisplay(store);
    ArrangementPage page(store);
    page.resize(kSmallest);
    page.show();
    flushPage();
    for (const char* id : {"built-in", "ext"}) {
        page.map()->setSelection(std::string(id));
        flushPage();
        ASSERT_NE(page.section(), nullptr) << id;
        expectInsideTheViewport(page, id);
        expectWholeRowTitles(page, id);
    }
}

// A display named by a settings file with a million characters: its tile on the
// map lays out only the name's start, whatever it is asked to paint (shown,
// hovered, selected), while assistive clients still get the whole name.
TEST(PageLongNames, AMapTileLaysOutOnlyTheStartOfAnEndlessName) {
    StoreHarness harness({StoreHarness::builtInDisplay(), StoreHarness::external("ext")});
    AppStore& store = harness.start();
    const QString endless = QStringLiteral("Desk ").repeated(200'000);
    Preferences preferences = store.preferences();
    preferences.displayNames["ext"] = endless.toStdString();
    store.setPreferences(preferences);
    ArrangementPage page(store);
    page.resize(kSmallest);
    page.show();
    flushPage();
    ScreenTile* tile = page.map()->findChild<ScreenTile*>(QStringLiteral("tile:ext"));
    ASSERT_NE(tile, nullptr);
    page.map()->setSelection(std::string("ext"));
    flushPage();
    EXPECT_FALSE(tile->grab().isNull());
    EXPECT_LE(tile->shownName().size(), ShownText::kLongest + 1);
    EXPECT_TRUE(tile->shownName() == ShownText::cut(endless)) << tile->shownName().size();
    EXPECT_TRUE(tile->accessibleName().startsWith(endless)) << tile->accessibleName().size();
}

TEST(PageLongNames, ScrollingEndsBelowTheTechnicalDetails) {
    // Many tiles, which stack at the narrowest width, over a short window.
    DisplayPageRig rig({StoreHarness::builtInDisplay(), test::withMoreSpace()});
    for (const QSize size : {kSmallest, QSize(900, 500)}) {
        DisplayPage& page = rig.open("ext", size);
        QWidget* details = page.section(PageSections::Kind::details);
        ASSERT_NE(details, nullptr);
        const int contentEnd = details->mapTo(page.widget(), QPoint(0, details->height())).y();
        EXPECT_LE(page.widget()->height(), std::max(contentEnd + 2 * metrics::kFormMargin, page.viewport()->height()))
            << size.width();
        EXPECT_GE(page.widget()->height(), contentEnd) << size.width();
    }
}

}  // namespace
}  // namespace lumenta
