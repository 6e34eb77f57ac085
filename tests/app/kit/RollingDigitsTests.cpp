#include "LumentaApp/Kit/Animation.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/RollingDigits.h"
#include "tests/app/support/PaintRegions.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QBackingStore>
#include <QImage>
#include <QVBoxLayout>
#include <QTimeLine>

#include <gtest/gtest.h>

#include <memory>

namespace lumenta {
namespace {

const QString kNineteen = QStringLiteral("Reverting in 19 s. Kept changes last until you quit.");
const QString kEighteen = QStringLiteral("Reverting in 18 s. Kept changes last until you quit.");

using test::PaintRegions;

struct AnimationOn {
    AnimationOn() { Animation::setEnabled(true); }
    ~AnimationOn() { Animation::setEnabled(false); }
};

// What a widget shows, in one pixel format (a label that paints its own
// backdrop while it rolls grabs without an alpha channel).
QImage shown(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied); }

// A shown window with the label above another text, both at a fixed width.
struct Stage {
    explicit Stage(const QString& text) : label(new RollingDigits(text)), other(new RollingDigits(kNineteen)) {
        auto* column = new QVBoxLayout(&window);
        label->setTextFont(Look::font(Look::TextStyle::caption));
        column->addWidget(label);
        column->addWidget(other);
        window.resize(260, 120);
        window.show();
        settle();
    }
    static void settle() {
        for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
    }
    QTimeLine* roll() const { return label->findChild<QTimeLine*>(QStringLiteral("roll")); }
    // The label as a label that never rolled shows the same text.
    QImage plain() const {
        QWidget holder;
        auto* fresh = new RollingDigits(label->text(), &holder);
        fresh->setTextFont(label->font());
        fresh->resize(label->size());
        return shown(fresh);
    }

    QWidget window;
    RollingDigits* label;
    RollingDigits* other;
};

TEST(RollingDigits, WithoutAnimationTheNewTextShowsAtOnce) {
    Stage stage(kNineteen);
    stage.label->setText(kEighteen);
    EXPECT_FALSE(stage.label->isRolling());
    EXPECT_EQ(stage.label->text(), kEighteen);
    EXPECT_EQ(stage.label->accessibleName(), kEighteen);
    EXPECT_EQ(shown(stage.label), stage.plain());
}

TEST(RollingDigits, ANewNumberRollsAndEndsOnThePlainText) {
    Stage stage(kNineteen);
    const QImage before = shown(stage.label);
    AnimationOn animation;
    stage.label->setText(kEighteen);
    ASSERT_TRUE(stage.label->isRolling());
    // Nothing waits for the roll: the text and its name are the new ones.
    EXPECT_EQ(stage.label->text(), kEighteen);
    EXPECT_EQ(stage.label->accessibleName(), kEighteen);
    stage.roll()->setCurrentTime(RollingDigits::kDurationMs / 3);
    const QImage middle = shown(stage.label);
    EXPECT_NE(middle, before);
    EXPECT_NE(middle, stage.plain());
    stage.roll()->setCurrentTime(RollingDigits::kDurationMs);
    EXPECT_FALSE(stage.label->isRolling());
    EXPECT_EQ(shown(stage.label), stage.plain());
}

// What the window shows at a widget, as last drawn there (not drawn afresh).
QImage onScreen(QWidget* widget) {
    QWidget* top = widget->window();
    const auto* image = static_cast<const QImage*>(top->backingStore()->paintDevice());
    const qreal ratio = image->devicePixelRatio();
    const QRect area(widget->mapTo(top, QPoint()) * ratio, widget->size() * ratio);
    return image->copy(area).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// A whole second, from the new text to the roll's end: only the digit that
// changes repaints, and the window under the label is never drawn again.
TEST(RollingDigits, ASecondRepaintsOnlyTheChangingDigit) {
    Stage stage(kNineteen);
    AnimationOn animation;
    const QRect label(stage.label->mapTo(&stage.window, QPoint()), stage.label->size());
    const int cell = QFontMetrics(stage.label->font()).horizontalAdvance(QLatin1Char('0')) + 2;
    PaintRegions paints;
    stage.label->setText(kEighteen);
    Stage::settle();  // the new text's own repaint
    for (int time = RollingDigits::kFrameMs; stage.label->isRolling(); time += RollingDigits::kFrameMs) {
        stage.roll()->setCurrentTime(time);
        Stage::settle();
    }
    ASSERT_TRUE(paints.regions.count(stage.label));
    const QRect digit = paints.regions[stage.label].boundingRect();
    EXPECT_TRUE(label.contains(digit));
    EXPECT_LE(digit.width(), cell) << "only the 9 that becomes an 8";
    EXPECT_LE(digit.height(), QFontMetrics(stage.label->font()).lineSpacing() + 1);
    // The label paints its own backdrop: the repaint never reaches the window under it.
    for (const auto& [widget, region] : paints.regions) EXPECT_EQ(widget, stage.label) << widget->metaObject()->className();
    // The window shows at the label what drawing it afresh shows.
    EXPECT_EQ(onScreen(stage.label), stage.window.grab(label).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST(RollingDigits, RollsOnlyWhenJustTheDigitsChange) {
    struct Case {
        const char* name;
        QString from;
        QString to;
        bool rolls;
    };
    const Case cases[] = {
        {"the next second", kNineteen, kEighteen, true},
        {"one digit fewer", QStringLiteral("Reverting in 10 s."), QStringLiteral("Reverting in 9 s."), true},
        {"another text", kNineteen, QStringLiteral("Try again, or keep the displays as they are now."), false},
        {"the digits elsewhere", QStringLiteral("Reverting in 19 s."), QStringLiteral("19 s to go."), false},
        {"from nothing", QString(), kNineteen, false},
    };
    AnimationOn animation;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Stage stage(c.from);
        stage.label->setText(c.to);
        EXPECT_EQ(stage.label->isRolling(), c.rolls);
        EXPECT_EQ(stage.label->text(), c.to);
        stage.roll()->setCurrentTime(RollingDigits::kDurationMs);
        EXPECT_EQ(shown(stage.label), stage.plain());
    }
    // A hidden label does not roll.
    RollingDigits hidden(kNineteen);
    hidden.setText(kEighteen);
    EXPECT_FALSE(hidden.isRolling());
}

// Digits of one width: every number of as many digits measures the same, so a
// countdown's next second needs no new layout, whatever the font's own digits.
TEST(RollingDigits, NumbersOfAsManyDigitsMeasureTheSame) {
    RollingDigits label(QStringLiteral("Reverting in 11 s."));
    label.setTextFont(Look::font(Look::TextStyle::caption));
    const QSize eleven = label.sizeHint();
    for (const char* text : {"Reverting in 88 s.", "Reverting in 47 s.", "Reverting in 10 s."}) {
        label.setText(QString::fromLatin1(text));
        EXPECT_EQ(label.sizeHint(), eleven) << text;
    }
    label.setText(QStringLiteral("Reverting in 9 s."));
    EXPECT_LT(label.sizeHint().width(), eleven.width());
}

}  // namespace
}  // namespace lumenta
