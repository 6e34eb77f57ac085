#include "LumentaApp/Kit/AdaptiveGridLayout.h"
#include "LumentaApp/Kit/AppPalette.h"
#include "LumentaApp/Kit/ChipButton.h"
#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/FormSection.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/ShownText.h"
#include "LumentaApp/Kit/MenuPicker.h"
#include "LumentaApp/Kit/SegmentedControl.h"
#include "LumentaApp/Kit/Spinner.h"
#include "LumentaApp/Kit/Switch.h"
#include "tests/app/kit/KitPalettes.h"
#include "tests/app/support/Contrast.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QSignalBlocker>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace lumenta {
namespace {

TEST(Switch, PeopleToggleItCodeDoesNot) {
    Switch control;
    control.show();
    QSignalSpy toggled(&control, &QAbstractButton::toggled);

    QTest::mouseClick(&control, Qt::LeftButton, {}, control.rect().center());
    ASSERT_EQ(toggled.count(), 1);
    EXPECT_TRUE(toggled.last().at(0).toBool());

    control.setFocus();
    QTest::keyClick(&control, Qt::Key_Space);
    ASSERT_EQ(toggled.count(), 2);
    EXPECT_FALSE(control.isChecked());

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&control);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(toggled.count(), 3);
    EXPECT_TRUE(control.isChecked());

    {
        const QSignalBlocker refresh(&control);  // how views show the state
        control.setChecked(false);
    }
    EXPECT_EQ(toggled.count(), 3);
}

TEST(SegmentedControl, EmitsOnlyForAClickOnAnotherSegment) {
    SegmentedControl control({QStringLiteral("Overlay"), QStringLiteral("Colour table")});
    control.resize(240, 28);
    control.show();
    QSignalSpy picked(&control, &SegmentedControl::picked);

    control.setSelectedIndex(0);
    EXPECT_TRUE(picked.isEmpty());
    EXPECT_TRUE(control.segment(0)->isActive());

    QTest::mouseClick(control.segment(0), Qt::LeftButton, {}, control.segment(0)->rect().center());
    EXPECT_TRUE(picked.isEmpty());  // already selected

    QTest::mouseClick(control.segment(1), Qt::LeftButton, {}, control.segment(1)->rect().center());
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.last().at(0).toInt(), 1);
    EXPECT_EQ(control.selectedIndex(), 1);
    EXPECT_TRUE(control.segment(1)->isActive());
    EXPECT_FALSE(control.segment(0)->isActive());

    control.setSelectedIndex(7);  // out of range: nothing selected
    EXPECT_EQ(control.selectedIndex(), -1);
}

TEST(MenuPicker, SendsAPickOnlyWhenTheChoiceChanges) {
    MenuPicker picker;
    picker.addItems({QStringLiteral("60 Hz"), QStringLiteral("120 Hz"), QStringLiteral("144 Hz")});
    picker.setSelectedIndex(1);
    QSignalSpy picked(&picker, &MenuPicker::picked);
    picker.setSelectedIndex(0);
    EXPECT_TRUE(picked.isEmpty());

    emit picker.activated(0);  // the item already chosen
    EXPECT_TRUE(picked.isEmpty());
    emit picker.activated(2);
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.last().at(0).toInt(), 2);
}

// The strongest contrast a picker's ink (text and arrow) has on its face.
double inkContrast(const QImage& image) {
    // The face is the colour most pixels inside the picker's frame have.
    const QImage face = image.copy(image.rect().adjusted(3, 3, -3, -3));
    return test::Contrast::strongest(face, test::Contrast::dominant(face));
}

// How far a drawing stands out from the window behind it: the mean distance
// of its pixels from the window's colour.
double standout(const QImage& image, const QColor& window) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QColor c = QColor::fromRgb(rgb.pixel(x, y));
            sum += std::abs(c.red() - window.red()) + std::abs(c.green() - window.green()) +
                   std::abs(c.blue() - window.blue());
        }
    return sum / std::max(1, rgb.width() * rgb.height());
}

TEST(MenuPicker, ADisabledPickerIsDimmedLikeTheKitsLabels) {
    // The app's palette, whose disabled text is dimmed already, and a palette
    // naming one colour for all its groups.
    for (const auto& [palette, name] :
         {std::pair{AppPalette::adjusted(test::lightPalette()), "light"},
          std::pair{AppPalette::adjusted(test::darkPalette()), "dark"},
          std::pair{test::lightPalette(), "light, no disabled colours"},
          std::pair{test::darkPalette(), "dark, no disabled colours"}}) {
        SCOPED_TRACE(name);
        MenuPicker picker;
        picker.setEntries({QStringLiteral("Right"), QStringLiteral("Below")});
        picker.setSelectedIndex(0);
        picker.resize(picker.sizeHint());
        const QImage enabled = test::render(picker, palette);
        picker.setEnabled(false);
        const QImage disabled = test::render(picker, palette);
        // The whole picker, its face and edge as well as its entry, recedes…
        const QColor window = palette.color(QPalette::Window);
        EXPECT_LT(standout(disabled, window), 0.75 * standout(enabled, window))
            << standout(enabled, window) << " against " << standout(disabled, window);
        // …and its entry is dimmed, yet stays legible.
        EXPECT_LT(inkContrast(disabled), 0.75 * inkContrast(enabled))
            << inkContrast(enabled) << " against " << inkContrast(disabled);
        EXPECT_GE(inkContrast(disabled), 3.0);
    }
}

TEST(AppPalette, APlaceholderReadsOnItsFieldWhateverTheThemeLeftIt) {
    // A desktop theme that names the basic colours only keeps Qt's default
    // placeholder, dark: on a dark field it vanished.
    for (const auto& [given, name] : {std::pair{test::lightPalette(), "light"}, std::pair{test::darkPalette(), "dark"}}) {
        SCOPED_TRACE(name);
        QPalette theme = given;
        theme.setColor(QPalette::PlaceholderText, QColor(0x12, 0x14, 0x15));
        const QPalette palette = AppPalette::adjusted(theme);
        const QColor field = palette.color(QPalette::Active, QPalette::Base);
        const QColor placeholder = palette.color(QPalette::Active, QPalette::PlaceholderText);
        const QColor text = palette.color(QPalette::Active, QPalette::Text);
        // Readable, and quieter than what a person types.
        EXPECT_GE(test::Contrast::ratio(placeholder, field), 3.0) << placeholder.name().toStdString() << " on " << field.name().toStdString();
        EXPECT_LT(test::Contrast::ratio(placeholder, field), test::Contrast::ratio(text, field));
        EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::PlaceholderText), placeholder);
    }
}

TEST(AdaptiveGridLayout, ColumnsFollowTheWidth) {
    struct Case {
        int width;
        int columns;
    } cases[] = {{0, 1}, {-50, 1}, {99, 1}, {100, 1}, {205, 1}, {206, 2}, {311, 2}, {312, 3}, {2000, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(AdaptiveGridLayout::columns(c.width, 100, 6), c.columns);
    }
    EXPECT_EQ(AdaptiveGridLayout::columns(50, 0, -3), 50);  // nonsense minimums are kept sane
}

TEST(AdaptiveGridLayout, CellsShareTheWidthAndRowsWrap) {
    QWidget host;
    auto* grid = new AdaptiveGridLayout(100, 6, &host);
    QList<ChipButton*> chips;
    for (int i = 0; i < 5; ++i) {
        chips.append(new ChipButton(QString::number(60 + i) + QStringLiteral(" Hz")));
        grid->addWidget(chips.last());
    }
    grid->setGeometry(QRect(0, 0, 318, 500));  // three columns of 102
    EXPECT_EQ(chips[0]->geometry().width(), 102);
    EXPECT_EQ(chips[2]->geometry().x(), 216);
    EXPECT_EQ(chips[3]->geometry().x(), 0);
    EXPECT_GT(chips[3]->geometry().y(), chips[0]->geometry().bottom());
    EXPECT_EQ(grid->heightForWidth(318), 2 * chips[0]->sizeHint().height() + 6);
}

TEST(ElidedLabel, WrapsAndElidesTheLastLine) {
    const QFont font = Look::font(Look::TextStyle::caption);
    const QString text = QStringLiteral("Monitor controls use built-in DDC on Apple silicon Macs, which is "
                                        "unavailable on this Mac.");
    const auto free = ElidedLabel::lines(text, font, 120, 0);
    ASSERT_GT(free.size(), 2);
    EXPECT_EQ(free.join(QLatin1Char(' ')), text);

    const auto two = ElidedLabel::lines(text, font, 120, 2);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0], free[0]);
    EXPECT_TRUE(two[1].endsWith(QStringLiteral("…")));

    EXPECT_TRUE(ElidedLabel::lines({}, font, 120, 0).isEmpty());
    EXPECT_EQ(ElidedLabel::lines(QStringLiteral("a\nb"), font, 120, 0), (QStringList{"a", "b"}));
    EXPECT_EQ(ElidedLabel::lines(text, font, 0, 1).size(), 1);  // no room still gives one line
}

// A name read from a settings file can be millions of characters long; laying
// all of it out again at each layout pass froze the window for minutes. Only
// the start is shown, cut with "…" and never inside a surrogate pair.
TEST(ElidedLabel, ShowsOnlyTheStartOfAnEndlessText) {
    const QFont font = Look::font(Look::TextStyle::body);
    struct Case {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {"words", QStringLiteral("display ").repeated(50'000)},
        // Odd, so that a cut at an even length would split a pair.
        {"emoji", QStringLiteral("a") + QString::fromUtf8("\U0001F600").repeated(100'000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList shown = ElidedLabel::lines(c.text, font, 400, 0);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown.last().endsWith(QStringLiteral("…")));
        qsizetype characters = 0;
        for (const QString& line : shown) {
            characters += line.size();
            if (line.isEmpty()) continue;
            EXPECT_FALSE(line.back().isHighSurrogate() || line.front().isLowSurrogate()) << line.toStdString();
        }
        EXPECT_LT(characters, c.text.size() / 10);
        EXPECT_TRUE(c.text.startsWith(shown.first()));
    }
}

// A picker of display names measures every entry for its size and lays each
// out in its menu: an endless name is shown (and measured) only by its start,
// while the whole name stays its entry and what assistive clients read.
TEST(MenuPicker, ShowsOnlyTheStartOfAnEndlessEntry) {
    const QString endless = QStringLiteral("a") + QString::fromUtf8("\U0001F600").repeated(500'000);
    const QStringList entries{QStringLiteral("Off"), endless};
    MenuPicker picker;
    ASSERT_TRUE(picker.setEntries(entries));
    picker.setSelectedIndex(1);
    // (Compared whole, not printed: a failure would print a million characters.)
    EXPECT_EQ(picker.itemText(0), QStringLiteral("Off"));
    EXPECT_TRUE(picker.itemText(1) == ShownText::cut(endless)) << picker.itemText(1).size();
    EXPECT_LE(picker.currentText().size(), ShownText::kLongest + 1);
    EXPECT_LE(picker.sizeHint().width(), MenuPicker::kMaximumWidth);
    // The whole entries stay: the same ones again change nothing.
    EXPECT_TRUE(picker.entries() == entries);
    EXPECT_TRUE(picker.entry(1) == endless);
    EXPECT_FALSE(picker.setEntries(entries));
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(&picker)->text(QAccessible::Value) == endless);
}

TEST(Spinner, StandsStillWhileAnimationIsOff) {
    Spinner spinner;
    spinner.show();
    const auto* timer = spinner.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(spinner.frame(), 0);
}

TEST(FormSection, RowsGetDividersBetweenThemAndCanBeCleared) {
    FormSection section(QStringLiteral("Brightness"));
    auto* control = new Switch;
    section.addRow(QStringLiteral("Exclude from screenshots"), control);
    section.addRow(new QWidget);
    EXPECT_EQ(section.rowCount(), 2);
    EXPECT_EQ(control->accessibleName(), QStringLiteral("Exclude from screenshots"));
    section.clearRows();
    EXPECT_EQ(section.rowCount(), 0);
}

// The panel of rows (the section's one child that is neither its title nor its note).
QWidget* rowsPanel(const FormSection& section) {
    for (auto* child : section.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!qobject_cast<const ElidedLabel*>(child)) return child;
    return nullptr;
}

TEST(FormSection, ItsCardIsLaidOutWithItAndShownOnlyWithRows) {
    struct Case {
        const char* what;
        std::function<void(FormSection&)> beforeShown;
        std::function<void(FormSection&)> whileShown;
        bool card;
    } cases[] = {
        {"no rows", [](FormSection&) {}, {}, false},
        {"a row", [](FormSection& s) { s.addRow(new QLabel(QStringLiteral("Row"))); }, {}, true},
        {"rows cleared before it shows",
         [](FormSection& s) {
             s.addRow(new QLabel(QStringLiteral("Row")));
             s.clearRows();
         },
         {}, false},
        {"rows cleared, then one added",
         [](FormSection& s) {
             s.addRow(new QLabel(QStringLiteral("Row")));
             s.clearRows();
             s.addRow(new QLabel(QStringLiteral("Again")));
         },
         {}, true},
        {"rows cleared while shown",
         [](FormSection& s) { s.addRow(new QLabel(QStringLiteral("Row"))); },
         [](FormSection& s) { s.clearRows(); }, false},
        {"a first row added while shown", [](FormSection&) {},
         [](FormSection& s) { s.addRow(new QLabel(QStringLiteral("Row"))); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FormSection section(QStringLiteral("Resolution"));
        c.beforeShown(section);
        QWidget* panel = rowsPanel(section);
        ASSERT_NE(panel, nullptr);
        // Nothing of it is polished or laid out before it shows, at a width it
        // does not have yet.
        EXPECT_FALSE(panel->testAttribute(Qt::WA_WState_Polished));
        section.resize(400, 200);
        section.show();
        if (c.whileShown) c.whileShown(section);
        QApplication::processEvents();
        EXPECT_EQ(panel->isVisible(), c.card);
    }
}

}  // namespace
}  // namespace lumenta
