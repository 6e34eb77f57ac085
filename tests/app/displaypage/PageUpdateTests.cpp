#include "LumentaApp/DisplayPage/BrightnessSection.h"
#include "LumentaApp/DisplayPage/PercentSlider.h"
#include "LumentaApp/Kit/Badge.h"
#include "LumentaApp/Kit/CommittingSlider.h"
#include "tests/app/displaypage/PageRig.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace lumenta {
namespace {

using test::DisplayPageRig;
using test::flushPage;
using test::StoreHarness;

// Counts the repaints and layout requests that reach `root` or its children.
class RepaintCounter : public QObject {
public:
    explicit RepaintCounter(QWidget* root) : root_(root) { qApp->installEventFilter(this); }
    ~RepaintCounter() override { qApp->removeEventFilter(this); }
    std::map<QString, int> counts;
    int total() const {
        int sum = 0;
        for (const auto& [name, count] : counts) sum += count;
        return sum;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type == QEvent::Paint || type == QEvent::LayoutRequest || type == QEvent::UpdateRequest) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && (widget == root_ || root_->isAncestorOf(widget)))
                ++counts[QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(':') +
                         widget->objectName() + (type == QEvent::Paint ? QStringLiteral(" paint") : QStringLiteral(" layout"))];
        }
        return false;
    }

private:
    QWidget* root_;
};

// The ways the store hands the page values it already shows.
struct Republish {
    const char* name;
    std::function<void(DisplayPageRig&)> run;
};

const Republish kRepublishes[] = {
    {"the displays again", [](DisplayPageRig& rig) { emit rig.store().displaysChanged(); }},
    {"the store's tick", [](DisplayPageRig& rig) { rig.harness.advance(1); }},
    {"the pending state again", [](DisplayPageRig& rig) { emit rig.store().pendingSecondsChanged(); }},
};

TEST(DisplayPageUpdate, ValuesAlreadyShownChangeNothing) {
    // A page with every kind of section: a More Space display beside another.
    DisplayPageRig rig({StoreHarness::builtInDisplay(), test::withMoreSpace([](Display& d) { d.hdr = HDRStatus::on; })});
    DisplayPage& page = rig.open("ext");
    for (const Republish& republish : kRepublishes) {
        std::vector<QPointer<QWidget>> widgets;
        for (QWidget* widget : page.findChildren<QWidget*>()) widgets.emplace_back(widget);
        // Whatever the opening or the previous round left to lay out and paint, first.
        for (int round = 0; round < 3; ++round) flushPage();
        RepaintCounter counter(&page);
        republish.run(rig);
        flushPage();
        EXPECT_EQ(counter.total(), 0) << republish.name;
        for (const auto& [what, count] : counter.counts) ADD_FAILURE() << republish.name << ": " << what.toStdString() << " × " << count;
        for (const auto& widget : widgets) EXPECT_FALSE(widget.isNull()) << republish.name;
    }
}

TEST(DisplayPageUpdate, HeaderBadgesFollowTheDisplayAndStay) {
    DisplayPageRig rig;
    DisplayPage& page = rig.open("ext");
    const QPointer<Badge> main = page.findChild<Badge*>("badge:Main");
    ASSERT_FALSE(main.isNull());
    EXPECT_FALSE(main->isVisibleTo(&page));
    rig.store().makeMain(rig.display("ext"));
    flushPage();
    EXPECT_TRUE(rig.display("ext").isMain);
    EXPECT_TRUE(main->isVisibleTo(&page));  // the same badge, now shown
    rig.harness.advance(25);  // the countdown runs out and the change is kept or undone
    flushPage();
    EXPECT_FALSE(main.isNull());
    EXPECT_EQ(main->isVisibleTo(&page), rig.display("ext").isMain);
}

// Arrow keys on a page slider while the store publishes between them: each step
// counts, and the second one's commit stores two steps down.
TEST(DisplayPageUpdate, KeyStepsOnASliderSurviveAPublish) {
    struct Case {
        const char* name;
        std::function<void(DisplayPageRig&)> between;
    } cases[] = {
        {"the store's tick", [](DisplayPageRig& rig) { rig.harness.advance(0.25); }},
        {"another display's change",
         [](DisplayPageRig& rig) {
             rig.store().brightness(0.5, {"built-in"});
             rig.harness.advance(0.1);
         }},
    };
    for (const Case& c : cases) {
        DisplayPageRig rig;
        DisplayPage& page = rig.open("ext");
        auto* section = static_cast<BrightnessSection*>(page.section(PageSections::Kind::brightness));
        ASSERT_NE(section, nullptr);
        CommittingSlider* slider = section->dimmingSlider()->slider();
        ASSERT_DOUBLE_EQ(rig.display("ext").softwareBrightness, 1.0);
        // Ticks fall on whole seconds from the start: the first press is 0.2 s before one.
        rig.harness.advance(0.8);
        QTest::keyClick(slider, Qt::Key_Left);
        c.between(rig);
        flushPage();
        QTest::keyClick(slider, Qt::Key_Left);
        rig.harness.advance(1);
        flushPage();
        EXPECT_DOUBLE_EQ(rig.display("ext").softwareBrightness, 0.98) << c.name;
        EXPECT_EQ(section->dimmingSlider()->percentText(), "98%") << c.name;
    }
}

TEST(DisplayPageUpdate, SliderFollowsABoundValueThatChanges) {
    DisplayPageRig rig;
    DisplayPage& page = rig.open("ext");
    auto* section = static_cast<BrightnessSection*>(page.section(PageSections::Kind::brightness));
    CommittingSlider* slider = section->dimmingSlider()->slider();
    // Changed elsewhere (the panel, a preset): the slider moves there.
    rig.store().brightness(0.6, {"ext"});
    flushPage();
    EXPECT_NEAR(slider->doubleValue(), 0.6, 1e-9);
    EXPECT_EQ(section->dimmingSlider()->percentText(), "60%");
    // A step and its commit: the thumb stays where the person left it.
    QTest::keyClick(slider, Qt::Key_Right);
    const double stepped = slider->doubleValue();
    rig.harness.advance(1);
    flushPage();
    EXPECT_DOUBLE_EQ(rig.display("ext").softwareBrightness, 0.61);
    EXPECT_NEAR(slider->doubleValue(), 0.61, 0.01);
    EXPECT_NEAR(stepped, 0.6085, 1e-3);
}

}  // namespace
}  // namespace lumenta
