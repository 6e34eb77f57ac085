#include "LumentaApp/MainWindow/MainView.h"
#include "tests/app/mainwindow/PresetLibraryRig.h"
#include "tests/app/support/FindChildCounter.h"
#include "tests/app/support/MainWindowRig.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/app/support/WidgetEventCounter.h"
#include "tests/support/Builders.h"

#include <QApplication>
#include <QChildEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

// Widgets made inside a root while it lives (each new child widget announces
// itself to its parent).
class WidgetsMade final : public QObject {
public:
    explicit WidgetsMade(QWidget* root) : root_(root) { qApp->installEventFilter(this); }
    ~WidgetsMade() override { qApp->removeEventFilter(this); }
    int count() const { return count_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded && watched->isWidgetType()) {
            auto* parent = static_cast<QWidget*>(watched);
            if (static_cast<QChildEvent*>(event)->child()->isWidgetType() &&
                (parent == root_ || root_->isAncestorOf(parent)))
                ++count_;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget* root_;
    int count_ = 0;
};

// A second of a countdown with a thousand presets on screen: the page shows
// nothing that changed, so it repaints nothing, lays out nothing, makes no
// widget and searches no widget tree.
TEST(PresetsPageScale, ACountdownSecondWithAThousandPresetsShownTouchesNothingOnThePage) {
    test::PresetLibraryRig library(1000);
    // Apply on a preset starts the countdown.
    library.rig.store().applyPreset(library.rig.store().preferences().presets.front());
    ASSERT_TRUE(library.rig.store().hasPendingChange());
    library.settleFully();
    const auto before = library.rig.store().pendingSeconds();

    test::WidgetEventCounter counter(library.page());
    WidgetsMade made(library.page());
    test::FindChildCounter searches;
    library.rig.harness.advance(1);
    counter.settle();
    QTest::qWait(20);
    counter.settle();

    ASSERT_TRUE(library.rig.store().hasPendingChange());
    ASSERT_NE(library.rig.store().pendingSeconds(), before);
    EXPECT_EQ(counter.paints(), 0) << counter.reached().join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(counter.layoutRequests(), 0) << counter.reached().join(QStringLiteral("; ")).toStdString();
    EXPECT_EQ(made.count(), 0);
    EXPECT_EQ(searches.calls(), 0);
}

// Tab from the name field walks the page in reading order: "Save", then each
// preset's "Apply" and its actions menu, row after row to the last one, though
// only the rows in view exist when it starts. Each stop has a name and is
// brought into the page's view; Shift+Tab walks back the same way.
TEST(PresetsPageScale, TabReachesEveryRowsControlsInOrderEachNamedAndInView) {
    constexpr int kPresets = 40;
    test::PresetLibraryRig library(kPresets, {860, 600});
    QScrollArea* area = library.rig.pageScrollArea();
    ASSERT_NE(area, nullptr);
    // Only the rows in and next to the view exist when the walk starts: the
    // rest are made as Tab reaches them.
    int applyButtons = 0;
    for (const QWidget* button : library.page()->findChildren<QPushButton*>())
        if (button->objectName().startsWith(QStringLiteral("apply:")) && button->isVisible()) ++applyButtons;
    EXPECT_LT(applyButtons, kPresets / 2);
    auto* field = library.page()->findChild<QLineEdit*>(QStringLiteral("presetName"));
    ASSERT_NE(field, nullptr);
    field->setText(QStringLiteral("Desk"));  // so that "Save" takes part
    library.rig.view->activateWindow();
    QApplication::setActiveWindow(library.rig.view.get());
    field->setFocus(Qt::TabFocusReason);

    QStringList expected{QStringLiteral("presetName"), QStringLiteral("savePreset")};
    for (size_t index = 0; index < kPresets; ++index)
        expected << QStringLiteral("apply:") + library.id(index) << QStringLiteral("more:") + library.id(index);
    QStringList walked;
    for (int step = 0; step < expected.size(); ++step) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (!library.page()->isAncestorOf(focus)) break;
        walked << focus->objectName();
        EXPECT_FALSE(focus->accessibleName().trimmed().isEmpty() && focus->property("text").toString().isEmpty())
            << focus->objectName().toStdString();
        const QRect shown(focus->mapTo(area->viewport(), QPoint()), focus->size());
        EXPECT_TRUE(area->viewport()->rect().contains(shown)) << focus->objectName().toStdString();
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    EXPECT_EQ(walked.join('\n').toStdString(), expected.join('\n').toStdString());

    // And back with Shift+Tab from the last row to the name field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QStringList back;
    for (int step = 0; step < expected.size(); ++step) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !library.page()->isAncestorOf(focus)) break;
        back.prepend(focus->objectName());
        QTest::keyClick(focus, Qt::Key_Backtab);
    }
    EXPECT_EQ(back.join('\n').toStdString(), expected.join('\n').toStdString());
}

}  // namespace
}  // namespace lumenta
