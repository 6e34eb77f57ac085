/*
 * Tests CommittingSlider, a double-valued slider that sends commit once per change a person makes.
 * A drag or click commits on release; keys and accessibility commit after a settling delay that a
 * ManualMainQueue times, advanced by hand. The fixture starts each test at 0.2 committed and
 * records every commit, and xOf maps a value to a groove pixel through the style so mouse events
 * land on the intended value. Other tests cover values bound from the model, clamping of range and
 * value, the percentage given to accessibility, and deleting a slider with a commit pending.
 */
#include "LumentaApp/Kit/CommittingSlider.h"
#include "tests/app/support/ManualMainQueue.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace lumenta {
namespace {

// A slider 200 wide over 0…1 showing 0.2, committed there.
class CommittingSliderTest : public ::testing::Test {
protected:
    CommittingSliderTest() : slider(queue) {
        slider.resize(200, 24);
        slider.setRange(0, 1);
        slider.setDoubleValue(0.2);
        slider.setCommittedValue(0.2);
        // Every commit is appended, so tests can check both how many there were and their values.
        QObject::connect(&slider, &CommittingSlider::commit, [this](double v) { commits.push_back(v); });
        slider.show();
    }

    // The x of a value along the groove.
    int xOf(double value) {
        // The option is filled as the slider's own would be, so the style reports the groove and
        // handle rects it actually draws with.
        QStyleOptionSlider option;
        option.initFrom(&slider);
        option.orientation = Qt::Horizontal;
        option.minimum = slider.minimum();
        option.maximum = slider.maximum();
        const QRect groove = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider);
        const QRect handle = slider.style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
        // The handle's centre can travel only the groove width minus one handle width.
        // sliderPositionFromValue maps into that span, and half a handle is added back. value *
        // maximum() turns a 0…1 fraction into the integer step scale, so at() fits the fixture's
        // 0…1 range.
        const int span = groove.width() - handle.width();
        return groove.x() + handle.width() / 2 +
               QStyle::sliderPositionFromValue(slider.minimum(), slider.maximum(), int(value * slider.maximum()), span);
    }
    QPoint at(double value) { return {xOf(value), slider.height() / 2}; }

    // Declared before slider on purpose: members are built in declaration order, and the slider's
    // constructor takes the queue.
    test::ManualMainQueue queue;
    CommittingSlider slider;
    std::vector<double> commits;
};

TEST_F(CommittingSliderTest, ADragCommitsOnceWhenItEndsAndCancelsAnEarlierKeyChange) {
    QTest::keyClick(&slider, Qt::Key_Right);  // starts a delayed commit
    QTest::mousePress(&slider, Qt::LeftButton, {}, at(0.2));
    EXPECT_TRUE(slider.isEditing());
    QTest::mouseMove(&slider, at(0.5));
    slider.setDoubleValue(0.3);  // a refresh from the state does not pull the thumb away
    EXPECT_NEAR(slider.doubleValue(), 0.5, 0.01);
    QTest::mouseMove(&slider, at(0.8));
    queue.advance(1);  // nothing while the drag lasts; the key's commit is gone
    EXPECT_TRUE(commits.empty());

    // The release ends the drag and commits the thumb's value at once, without the delay.
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, at(0.8));
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_NEAR(commits[0], 0.8, 0.01);
    EXPECT_FALSE(slider.isEditing());
    // Advancing past the delay brings no second commit from the earlier key.
    queue.advance(1);
    EXPECT_EQ(commits.size(), 1u);
}

TEST_F(CommittingSliderTest, AClickJumpsToThePointAndCommitsOnRelease) {
    QSignalSpy edited(&slider, &CommittingSlider::valueEdited);
    // A click jumps the thumb to the point instead of paging, and the release commits straight
    // away.
    QTest::mouseClick(&slider, Qt::LeftButton, {}, at(0.7));
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_NEAR(commits[0], 0.7, 0.01);
    EXPECT_NEAR(slider.doubleValue(), 0.7, 0.01);
    EXPECT_FALSE(edited.isEmpty());
    queue.advance(1);
    EXPECT_EQ(commits.size(), 1u);
}

TEST_F(CommittingSliderTest, KeyPressesCommitOnceAfterTheLastSettles) {
    // Each Right adds 0.01, so three give 0.23, and each key restarts the wait. After the last
    // key, 0.29 s brings no commit and 0.31 s brings one, so the delay lies between the two.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(&slider, Qt::Key_Right);
        queue.advance(0.2);
    }
    EXPECT_TRUE(commits.empty());
    queue.advance(0.09);
    EXPECT_TRUE(commits.empty());
    queue.advance(0.02);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_NEAR(commits[0], 0.23, 1e-9);
}

TEST_F(CommittingSliderTest, AChangeBackToTheCommittedValueCancelsTheEarlierCommit) {
    QTest::keyClick(&slider, Qt::Key_Right);
    queue.advance(0.1);
    // Left brings the value back to 0.2, the committed value, which cancels the waiting commit
    // instead of committing an unchanged value.
    QTest::keyClick(&slider, Qt::Key_Left);
    queue.advance(1);
    EXPECT_TRUE(commits.empty());
    EXPECT_FALSE(slider.hasPendingCommit());
    EXPECT_NEAR(slider.doubleValue(), 0.2, 1e-9);

    // A later step away from it still commits, once.
    QTest::keyClick(&slider, Qt::Key_Left);
    // One Left from 0.2 gives 0.19, committed once 0.3 s pass.
    queue.advance(0.3);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_NEAR(commits[0], 0.19, 1e-9);
}

TEST_F(CommittingSliderTest, TheBoundValueMovesTheThumbOnlyWhenItChangesAndNeverOverAWaitingChange) {
    // The bound value is remembered, and handing the same one again is ignored.
    slider.setValueFromModel(0.2);
    QTest::keyClick(&slider, Qt::Key_Left);
    ASSERT_TRUE(slider.hasPendingCommit());
    // A republish of the held value while the key's commit waits, then a new value.
    slider.setValueFromModel(0.2);
    slider.setValueFromModel(0.6);
    // While a key's commit waits, the new bound 0.6 is held back, so the thumb keeps the person's
    // 0.19.
    EXPECT_NEAR(slider.doubleValue(), 0.19, 1e-9);
    queue.advance(0.1);
    QTest::keyClick(&slider, Qt::Key_Left);
    // A second Left from 0.19 gives 0.18. It restarted the wait, so one commit carries 0.18.
    queue.advance(0.3);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_NEAR(commits[0], 0.18, 1e-9);

    // After a commit the owner's answer is shown even when it is the old value (a refusal).
    slider.setValueFromModel(0.2);
    EXPECT_NEAR(slider.doubleValue(), 0.2, 1e-9);

    // Handing the same bound value again changes nothing; a changed one moves the thumb.
    slider.setDoubleValue(0.7);
    // 0.2 equals the last bound value, so the thumb stays at the 0.7 set from code.
    slider.setValueFromModel(0.2);
    EXPECT_NEAR(slider.doubleValue(), 0.7, 1e-9);
    slider.setValueFromModel(0.4);
    EXPECT_NEAR(slider.doubleValue(), 0.4, 1e-9);
    EXPECT_EQ(commits.size(), 1u);
}

TEST_F(CommittingSliderTest, TheBoundValueWaitsForADrag) {
    slider.setValueFromModel(0.2);
    QTest::mousePress(&slider, Qt::LeftButton, {}, at(0.2));
    QTest::mouseMove(&slider, at(0.5));
    slider.setValueFromModel(0.3);
    // During the drag the bound 0.3 is not shown; the thumb stays under the pointer.
    EXPECT_NEAR(slider.doubleValue(), 0.5, 0.01);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, at(0.5));
    ASSERT_EQ(commits.size(), 1u);
    // After the drag's commit, the same 0.3 is applied as the owner's answer.
    slider.setValueFromModel(0.3);
    EXPECT_NEAR(slider.doubleValue(), 0.3, 1e-9);
}

TEST_F(CommittingSliderTest, AValueSetThroughAccessibilityCommitsAfterTheDelay) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&slider);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->valueInterface(), nullptr);
    // Accessibility speaks in percent: 60 maps to 0.6. Unlike the mouse, this change waits for the
    // delay before it commits.
    accessible->valueInterface()->setCurrentValue(60);
    EXPECT_TRUE(commits.empty());
    queue.advance(0.3);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_NEAR(commits[0], 0.6, 1e-9);
}

TEST_F(CommittingSliderTest, AReaderIsGivenThePercentageTheSliderShows) {
    // A floor of 15 %, as the dimming sliders have: 0.8 reads as 80, not as the
    // thumb's position among the slider's steps.
    slider.setRange(0.15, 1);
    slider.setDoubleValue(0.8);
    QAccessibleValueInterface* value = QAccessible::queryAccessibleInterface(&slider)->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 80);
    EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), 15);
    EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), 100);
    // Steps are whole percentage points.
    EXPECT_DOUBLE_EQ(value->minimumStepSize().toDouble(), 1);

    // Values a client sets outside the range, or not numbers, go no further than the range.
    value->setCurrentValue(QStringLiteral("loud"));
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 80);
    // 500 clamps to 100, that is 1.0, which is what gets committed.
    value->setCurrentValue(500);
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 100);
    queue.advance(0.3);
    ASSERT_EQ(commits.size(), 1u);
    EXPECT_NEAR(commits[0], 1, 1e-9);

    // A disabled slider ignores accessible sets, so the value stays at 100.
    slider.setEnabled(false);
    value->setCurrentValue(40);
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), 100);
}

TEST_F(CommittingSliderTest, ValuesFromCodeOrNearTheCommittedOneNeverCommit) {
    // Values set from code move the thumb but never commit.
    slider.setDoubleValue(0.9);
    slider.setDoubleValue(0.1);
    queue.advance(1);
    EXPECT_TRUE(commits.empty());

    // A person's change within 0.001 of the committed value starts nothing.
    slider.setCommittedValue(0.1);
    // 10.05 % is 0.1005, within 0.001 of the committed 0.1, so nothing is scheduled.
    QAccessible::queryAccessibleInterface(&slider)->valueInterface()->setCurrentValue(10.05);
    queue.advance(1);
    EXPECT_TRUE(commits.empty());
}

TEST_F(CommittingSliderTest, RangeAndValuesAreClampedAndNaNIsRefused) {
    slider.setRange(0.15, 1);
    // NaN does not keep the earlier 0.2; the value ends at the range minimum, 0.15.
    slider.setDoubleValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 0.15);
    slider.setDoubleValue(3);
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 1);
    // 3 clamps to 1, and the integer position follows it to maximum().
    EXPECT_EQ(slider.value(), slider.maximum());

    slider.setRange(1, 0);  // reversed: refused
    // An infinite bound is refused too, so after both calls the range is still 0.15…1.
    slider.setRange(0, std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(slider.minimumValue(), 0.15);
    EXPECT_DOUBLE_EQ(slider.maximumValue(), 1);

    slider.setRange(0.5, 0.5);  // an empty range shows its one value
    EXPECT_DOUBLE_EQ(slider.doubleValue(), 0.5);
    EXPECT_TRUE(commits.empty());
}

TEST_F(CommittingSliderTest, ASliderDestroyedWithACommitPendingSendsNothing) {
    // Built with new and not the fixture's setup, so it can be deleted while its accessible change
    // still waits to commit.
    auto* doomed = new CommittingSlider(queue);
    bool committed = false;
    QObject::connect(doomed, &CommittingSlider::commit, [&] { committed = true; });
    QAccessible::queryAccessibleInterface(doomed)->valueInterface()->setCurrentValue(50);
    delete doomed;
    // Advancing past the delay after the delete must reach no commit handler.
    queue.advance(1);
    EXPECT_FALSE(committed);
}

}  // namespace
}  // namespace lumenta
