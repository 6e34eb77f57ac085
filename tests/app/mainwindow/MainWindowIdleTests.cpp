#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/MainWindow/ConfirmationBar.h"
#include "LumentaApp/MainWindow/MainView.h"
#include "tests/app/support/MainWindowRig.h"
#include "tests/app/support/StoreHarness.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace lumenta {
namespace {

// Counts paint and layout requests of the widgets inside one window.
class RepaintCounter final : public QObject {
public:
    explicit RepaintCounter(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~RepaintCounter() override { qApp->removeEventFilter(this); }
    void reset() {
        painted.clear();
        paintedWidgets.clear();
    }

    // Widgets painted, by class and name (a widget may be gone by the time it is read).
    std::map<QString, int> painted;
    std::vector<QPointer<QWidget>> paintedWidgets;
    int layouts = 0;
    QStringList laidOut;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == window_ || window_->isAncestorOf(widget))) {
            if (event->type() == QEvent::Paint) {
                ++painted[QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" '") +
                          widget->objectName() + "'"];
                paintedWidgets.emplace_back(widget);
            }
            if (event->type() == QEvent::LayoutRequest) {
                ++layouts;
                laidOut << QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" '") +
                               widget->objectName() + "'";
            }
        }
        return false;
    }

private:
    QWidget* window_;
};

QString names(const std::map<QString, int>& painted) {
    QStringList list;
    for (const auto& [name, count] : painted) list << name;
    return list.join(QStringLiteral(", "));
}

// Publishing what the views already show (as the store's one-second tick and
// a refresh that found nothing new do) changes nothing on screen: no repaint,
// no layout, on the main view, the sidebar and each page of the main window.
TEST(MainWindowIdle, RepublishingTheSameStateRepaintsNothing) {
    test::MainWindowRig rig({test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext")});
    Preferences preferences = rig.store().preferences();
    preferences.groups.push_back(DisplayGroup{.id = Uuid::random(), .name = "Desk", .displayIDs = {"built-in", "ext"}});
    preferences.presets.push_back(DisplayPreset{.id = Uuid::random(), .name = "Work", .createdAt = Date{}});
    rig.store().setPreferences(preferences);
    rig.store().setNotice(std::string("Found 2 displays."));
    RepaintCounter counter(rig.view.get());
    for (auto page : {AppPage::presets, AppPage::groups, AppPage::virtualDisplays, AppPage::diagnostics, AppPage::settings}) {
        rig.select(SidebarItem::page(page));
        // Let the new page finish its first layouts and paints before counting.
        for (int round = 0; round < 5; ++round) {
            QTest::qWait(10);
            rig.settle();
        }
        counter.reset();
        counter.layouts = 0;
        counter.laidOut.clear();
        for (int tick = 0; tick < 3; ++tick) {
            emit rig.store().displaysChanged();
            emit rig.store().preferencesChanged();
            emit rig.store().pendingSecondsChanged();
            emit rig.store().noticeChanged();
            emit rig.store().errorMessageChanged();
            emit rig.store().selectionChanged();
            emit rig.store().launchAtLoginChanged();
            emit rig.store().dimmingMethodChanged();
            emit rig.store().excludeDimmingFromScreenshotsChanged();
            emit rig.store().eventsChanged();
            emit rig.store().hardwareValuesChanged();
            rig.settle();
        }
        EXPECT_TRUE(counter.painted.empty()) << rawValue(page) << ": " << names(counter.painted).toStdString();
        EXPECT_EQ(counter.layouts, 0) << rawValue(page) << ": " << counter.laidOut.join(", ").toStdString();
    }
}

// On a countdown tick only the text that shows the seconds (and what lies
// under it) repaints.
TEST(MainWindowIdle, ACountdownTickRepaintsOnlyTheSeconds) {
    test::MainWindowRig rig({test::StoreHarness::builtInDisplay(), test::StoreHarness::external("ext")});
    rig.select(SidebarItem::page(AppPage::presets));
    rig.store().disconnect(rig.store().displays().back());
    ASSERT_TRUE(rig.store().hasPendingChange());
    rig.settle();
    QTest::qWait(20);
    RepaintCounter counter(rig.view.get());
    auto* seconds = rig.view->findChild<ElidedLabel*>("confirmationMessage");
    const QString before = seconds->text();
    rig.harness.advance(1);
    rig.settle();
    QTest::qWait(20);
    ASSERT_NE(seconds->text(), before);
    EXPECT_FALSE(counter.painted.empty());
    for (const QPointer<QWidget>& widget : counter.paintedWidgets) {
        ASSERT_FALSE(widget.isNull());
        EXPECT_TRUE(widget == seconds || widget->isAncestorOf(seconds))
            << widget->metaObject()->className() << " '" << widget->objectName().toStdString() << "'";
    }
}

}  // namespace
}  // namespace lumenta
