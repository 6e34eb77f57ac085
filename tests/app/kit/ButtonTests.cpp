/*
 * Tests the kit's buttons, first through ButtonStyle's table of looks per kind and state, then
 * through real widgets driven by QTest events. The widget tests cover hover and press changing the
 * look, clicks counting only inside the drawn shape, and choice buttons that never select
 * themselves but report a selection set by code to accessibility. The last test covers
 * FittingText's fitting of a label: it shrinks the font first and elides the text once shrinking
 * reaches its floor.
 */
#include "LumentaApp/Kit/ButtonStyle.h"
#include "LumentaApp/Kit/CapsuleButton.h"
#include "LumentaApp/Kit/ChipButton.h"
#include "LumentaApp/Kit/FittingText.h"
#include "LumentaApp/Kit/GlyphButton.h"
#include "LumentaApp/Kit/ItemButton.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/TileButton.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

using Kind = ButtonStyle::Kind;
using Ink = ButtonStyle::Ink;

TEST(ButtonStyle, LooksPerKindAndState) {
    // Fields left out of the designated initializers take the defaults of State and Look, so each
    // case lists only what differs from an idle, enabled, plain look.
    struct Case {
        const char* name;
        Kind kind;
        ButtonStyle::State state;
        ButtonStyle::Look look;
    } cases[] = {
        {"item idle", Kind::item, {}, {.fill = Ink::none}},
        {"item hovered", Kind::item, {.hovered = true}, {.fill = Ink::primary, .fillOpacity = 0.08}},
        {"item pressed beats hover", Kind::item, {.hovered = true, .pressed = true},
         {.fill = Ink::primary, .fillOpacity = 0.14}},
        {"item disabled, pointer over and pressed", Kind::item, {.enabled = false, .hovered = true, .pressed = true},
         {.fill = Ink::none, .opacity = 0.6}},
        {"capsule idle", Kind::capsule, {}, {.fill = Ink::primary, .fillOpacity = 0.08}},
        {"capsule hover has no look", Kind::capsule, {.hovered = true}, {.fill = Ink::primary, .fillOpacity = 0.08}},
        {"capsule pressed", Kind::capsule, {.pressed = true}, {.fill = Ink::primary, .fillOpacity = 0.18}},
        {"capsule disabled keeps its capsule", Kind::capsule, {.enabled = false},
         {.fill = Ink::primary, .fillOpacity = 0.08, .opacity = 0.6}},
        {"glyph pressed", Kind::glyph, {.pressed = true}, {.fill = Ink::primary, .fillOpacity = 0.18}},
        {"glyph disabled is not dimmed", Kind::glyph, {.enabled = false},
         {.fill = Ink::primary, .fillOpacity = 0.08}},
        {"choice idle", Kind::selectable, {}, {.fill = Ink::primary, .fillOpacity = 0.05}},
        {"choice hovered", Kind::selectable, {.hovered = true}, {.fill = Ink::primary, .fillOpacity = 0.10}},
        {"active choice", Kind::selectable, {.active = true},
         {.fill = Ink::tint, .fillOpacity = 0.20, .tintBorder = true}},
        {"active choice hovered", Kind::selectable, {.hovered = true, .active = true},
         {.fill = Ink::tint, .fillOpacity = 0.20, .tintBorder = true}},
    };
    // All cases share the same checks, so SCOPED_TRACE is what names the failing one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto look = ButtonStyle::look(c.kind, c.state);
        EXPECT_EQ(look.fill, c.look.fill);
        EXPECT_DOUBLE_EQ(look.fillOpacity, c.look.fillOpacity);
        EXPECT_EQ(look.tintBorder, c.look.tintBorder);
        EXPECT_DOUBLE_EQ(look.opacity, c.look.opacity);
    }
}

TEST(KitButtons, HoverAndPressFollowThePointer) {
    ItemButton item(QStringLiteral("Reset Dimming"), QStringLiteral("sun.max"));
    item.resize(200, 24);
    item.show();
    // The enter event is sent directly, so the hover does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&item, &enter);
    EXPECT_DOUBLE_EQ(item.look().fillOpacity, 0.08);
    // Press wins over hover: 0.14 replaces 0.08, as in the item rows of the table.
    QTest::mousePress(&item, Qt::LeftButton, {}, QPoint(100, 12));
    EXPECT_DOUBLE_EQ(item.look().fillOpacity, 0.14);
    QTest::mouseRelease(&item, Qt::LeftButton, {}, QPoint(100, 12));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&item, &leave);
    EXPECT_FALSE(item.isHovering());
    EXPECT_EQ(item.look().fill, Ink::none);
    // The symbol passed to the constructor is exposed as a Qt property.
    EXPECT_EQ(item.property("symbol").toString(), QStringLiteral("sun.max"));
}

TEST(KitButtons, ClicksLandOnlyInsideTheShape) {
    GlyphButton glyph(QStringLiteral("power"));
    glyph.resize(glyph.sizeHint());
    CapsuleButton capsule(QStringLiteral("Keep"));
    capsule.resize(capsule.sizeHint());
    ItemButton item(QStringLiteral("Open Lumenta"), QStringLiteral("macwindow"));
    item.resize(300, 24);
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{&glyph, &capsule, &item}) {
        SCOPED_TRACE(button->metaObject()->className());
        button->show();
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        // (1,1) lies outside the rounded shapes of the glyph and the capsule, so only the item row
        // counts it. The centre click counts for all three, which gives 2 clicks for the item and
        // 1 for the others.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(1, 1));  // the corner
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        // A row is clickable everywhere, the empty end too; round shapes not in their corners.
        const int expected = button == &item ? 2 : 1;
        EXPECT_EQ(clicked.count(), expected);
    }
}

TEST(KitButtons, AChoiceStaysAsTheOwnerSetsItAndReportsItself) {
    TileButton tile(QStringLiteral("1920 × 1080"), QStringLiteral("HiDPI · 60 Hz"));
    ChipButton chip(QStringLiteral("60 Hz"));
    for (KitButton* button : std::initializer_list<KitButton*>{&tile, &chip}) {
        // heightForWidth returns a non-positive value when a button has no width-dependent height;
        // 24 is used then.
        button->resize(160, button->heightForWidth(160) > 0 ? button->heightForWidth(160) : 24);
        button->show();
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QSignalSpy toggled(button, &QAbstractButton::toggled);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        EXPECT_EQ(clicked.count(), 1);
        EXPECT_FALSE(button->isActive());  // clicking asks; the owner decides
        // Selection set from code emits no toggled signal; the accessible selected state and the
        // tint fill both follow it.
        button->setActive(true);
        EXPECT_TRUE(toggled.isEmpty());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        EXPECT_TRUE(accessible->state().selected);
        EXPECT_EQ(button->look().fill, Ink::tint);
    }
    // The tile's accessible name joins its title and subtitle with a space.
    EXPECT_EQ(tile.accessibleName(), QStringLiteral("1920 × 1080 HiDPI · 60 Hz"));
}

// The cases bound the scale: room just over the natural width keeps 1, 92 % of it shrinks to
// between 0.8 and 0.99, and half or zero room reaches the 0.8 floor and elides the text.
TEST(FittingText, ShrinksUpToEightyPercentThenElides) {
    QFont font = Look::font(Look::TextStyle::callout, QFont::DemiBold);
    const QString text = QStringLiteral("3840 × 2160 (HiDPI)");
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    struct Case {
        const char* name;
        double room;
        double minScale;
        double maxScale;
        bool elided;
    } cases[] = {
        {"fits", natural + 1, 1, 1, false},
        {"a little short", natural * 0.92, 0.8, 0.99, false},
        {"far too short", natural * 0.5, 0.8, 0.84, true},
        {"no room", 0, 0.8, 0.84, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto fit = FittingText::fit(font, text, static_cast<int>(c.room));
        EXPECT_GE(fit.scale, c.minScale);  // whole pixels: never below 80 %
        EXPECT_LE(fit.scale, c.maxScale);
        // Any change to the string counts as elided; only results left unelided are checked to fit
        // the room.
        EXPECT_EQ(fit.text != text, c.elided);
        if (!c.elided) {
            EXPECT_LE(QFontMetricsF(fit.font).horizontalAdvance(fit.text), c.room);
        }
    }
}

}  // namespace
}  // namespace lumenta
