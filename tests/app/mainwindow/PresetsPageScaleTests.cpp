#include "LumentaApp/MainWindow/MainView.h"
#include "LumentaApp/MainWindow/PresetList.h"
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

// The list is one Tab stop however long: Tab from the name field reaches
// "Save", then the first row's "Apply", then leaves the list; Shift+Tab comes
// back to it and goes on to "Save". Inside, Down walks every row's "Apply" to
// the last, though only the rows in view exist when it starts; Right goes to
// the row's actions menu, and Up walks back along the menus. Each stop has a
// name and is brought into the page's view.
TEST(PresetsPageScale, TheListIsOneTabStopAndArrowsReachEveryRowsControlsInOrderEachNamedAndInView) {
    constexpr int kPresets = 40;
    test::PresetLibraryRig library(kPresets, {860, 600});
    QScrollArea* area = library.rig.pageScrollArea();
    ASSERT_NE(area, nullptr);
    // Only the rows in and next to the view exist when the walk starts: the
    // rest are made as the arrows reach them.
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

    const auto focusName = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    const auto press = [](int key) { QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key)); };
    const QString firstApply = QStringLiteral("apply:") + library.id(0);
    QStringList tabbed{focusName()};
    for (int step = 0; step < 3; ++step) {
        press(Qt::Key_Tab);
        tabbed << focusName();
    }
    ASSERT_EQ(tabbed.mid(0, 3).join(' ').toStdString(),
              (QStringList{QStringLiteral("presetName"), QStringLiteral("savePreset"), firstApply}.join(' ').toStdString()));
    QWidget* after = QApplication::focusWidget();
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(library.page()->findChild<PresetList*>()->isAncestorOf(after)) << tabbed.last().toStdString();
    press(Qt::Key_Backtab);
    EXPECT_EQ(focusName(), firstApply);
    press(Qt::Key_Backtab);
    EXPECT_EQ(focusName(), QStringLiteral("savePreset"));
    press(Qt::Key_Tab);
    ASSERT_EQ(focusName(), firstApply);

    // Down along the "Apply" buttons, then Right, then Up along the menus.
    QStringList expected;
    for (size_t index = 0; index < kPresets; ++index) expected << QStringLiteral("apply:") + library.id(index);
    for (size_t index = kPresets; index-- > 0;) expected << QStringLiteral("more:") + library.id(index);
    QStringList walked;
    for (int step = 0; step < expected.size(); ++step) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        walked << focus->objectName();
        EXPECT_FALSE(focus->accessibleName().trimmed().isEmpty()) << focus->objectName().toStdString();
        const QRect shown(focus->mapTo(area->viewport(), QPoint()), focus->size());
        EXPECT_TRUE(area->viewport()->rect().contains(shown)) << focus->objectName().toStdString();
        const bool lastApply = step == kPresets - 1;
        press(step < kPresets - 1 ? Qt::Key_Down : lastApply ? Qt::Key_Right : Qt::Key_Up);
    }
    EXPECT_EQ(walked.join('\n').toStdString(), expected.join('\n').toStdString());
}

}  // namespace
}  // namespace lumenta
