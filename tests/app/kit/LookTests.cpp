/*
 * Checks the kit's colour and geometry rules with fixed numbers. Static helpers are called
 * directly: Brand::isDark and Brand::accent on a palette, LitScreen::litWidth on a level and a
 * width, and DisplayIconTile::layout on a display and a size. Widgets are also grabbed as images
 * so that single pixels can be tested against Brand colours.
 */
#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/DisplayIconTile.h"
#include "LumentaApp/Kit/LitScreen.h"
#include "tests/app/kit/KitPalettes.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace lumenta {
namespace {

// Compares float channels within 0.002 and requires full opacity.
void expectRgb(const QColor& colour, double red, double green, double blue) {
    EXPECT_NEAR(colour.redF(), red, 0.002);
    EXPECT_NEAR(colour.greenF(), green, 0.002);
    EXPECT_NEAR(colour.blueF(), blue, 0.002);
    EXPECT_NEAR(colour.alphaF(), 1.0, 0.002);
}

// The cases straddle the boundary: grey 127 counts as dark, grey 128 as light. Each side has one
// fixed accent.
TEST(Brand, AccentFollowsTheWindowColoursLightness) {
    struct Case {
        QColor window;
        bool dark;
    } cases[] = {
        {.window = QColor(0x2b, 0x2b, 0x2e), .dark = true},
        {.window = QColor(127, 127, 127), .dark = true},
        {.window = QColor(128, 128, 128), .dark = false},
        {.window = QColor(0xec, 0xec, 0xec), .dark = false},
    };
    for (const auto& c : cases) {
        QPalette palette;
        palette.setColor(QPalette::Window, c.window);
        SCOPED_TRACE(c.window.name().toStdString());
        EXPECT_EQ(Brand::isDark(palette), c.dark);
        if (c.dark) expectRgb(Brand::accent(palette), 1.0, 0.7, 0.28);
        else expectRgb(Brand::accent(palette), 0.77, 0.42, 0.0);
    }
    EXPECT_TRUE(Brand::isDark(test::darkPalette()));
    EXPECT_FALSE(Brand::isDark(test::lightPalette()));
}

TEST(LitScreen, LitWidthGrowsFromEighteenPercentWithTheClampedLevel) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::optional<double> level;
        std::optional<double> share;
    } cases[] = {
        {.level = 0.5, .share = 0.59},  {.level = 1.7, .share = 1.0},  {.level = -0.2, .share = 0.18},
        {.level = 0.0, .share = 0.18},  {.level = 1.0, .share = 1.0},  {.level = nan, .share = 0.18},
        {.level = inf, .share = 0.18},  {.level = -inf, .share = 0.18}, {.level = std::nullopt, .share = std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level ? std::to_string(*c.level) : "none");
        const auto width = LitScreen::litWidth(c.level, 200);
        ASSERT_EQ(width.has_value(), c.share.has_value());
        if (width) {
            EXPECT_NEAR(*width, 200 * *c.share, 1e-9);
        }
    }
}

TEST(LitScreen, WithoutALevelShowsOnlyTheGlass) {
    const QColor lit = Brand::light()[1];
    // The pixel at x = 55 must equal the glass exactly when there is no level, and be lit (red
    // above 200) at 0.5. The colour lit is used only in the failure message.
    for (const auto& level : {std::optional<double>(), std::optional<double>(0.5)}) {
        LitScreen screen;
        screen.setCornerRadius(0);
        screen.setLevel(level);
        screen.resize(100, 20);
        const QImage image = screen.grab().toImage();
        // 59 % of 100 is lit at 0.5: the pixel at 55 is, the one at 65 is not.
        EXPECT_EQ(image.pixelColor(55, 10).rgb() == Brand::glass().rgb(), !level.has_value());
        EXPECT_EQ(image.pixelColor(65, 10).rgb(), Brand::glass().rgb());
        if (level) {
            EXPECT_GT(image.pixelColor(55, 10).red(), 200) << lit.name().toStdString();
        }
    }
}

// At size 100 the parts take fixed shares: a body radius of 25, a 68 × 44 screen, a border of 5, a
// 34 × 7 stand and a gap of 3. At size 10 the border and stand height stop at 1 px. An off display
// loses its level and draws at 0.75 opacity. A NaN size yields an empty body.
TEST(DisplayIconTile, ProportionsFollowTheSizeWithOnePixelMinimums) {
    Display on{.softwareBrightness = 0.4};
    Display off{.isBuiltIn = true, .softwareBrightness = 0.4, .isEnabled = false};

    const auto big = DisplayIconTile::layout(on, 100);
    EXPECT_DOUBLE_EQ(big.bodyRadius, 25);
    EXPECT_DOUBLE_EQ(big.screen.width(), 68);
    EXPECT_DOUBLE_EQ(big.screen.height(), 44);
    EXPECT_DOUBLE_EQ(big.screenBorder, 5);
    EXPECT_DOUBLE_EQ(big.stand.width(), 34);
    EXPECT_DOUBLE_EQ(big.stand.height(), 7);
    EXPECT_NEAR(big.stand.top() - big.screen.bottom(), 3, 1e-9);
    EXPECT_EQ(big.level, 0.4);
    EXPECT_DOUBLE_EQ(big.opacity, 1);

    const auto small = DisplayIconTile::layout(off, 10);
    EXPECT_DOUBLE_EQ(small.screenBorder, 1);
    EXPECT_DOUBLE_EQ(small.stand.height(), 1);
    EXPECT_DOUBLE_EQ(small.stand.width(), 8);  // the built-in's thin base
    EXPECT_EQ(small.level, std::nullopt);
    EXPECT_DOUBLE_EQ(small.opacity, 0.75);

    const auto broken = DisplayIconTile::layout(on, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(broken.body.isEmpty());
}

// At full brightness in the dark palette, the pixel at (50, 40), taken as the screen's middle,
// must have red above 150 only when the display is enabled.
TEST(DisplayIconTile, AnOffDisplayShowsADarkScreen) {
    for (bool enabled : {true, false}) {
        DisplayIconTile tile(Display{.softwareBrightness = 1, .isEnabled = enabled}, 100);
        tile.resize(100, 100);
        const QImage image = test::render(tile, test::darkPalette());
        const QColor middle = image.pixelColor(50, 40);
        EXPECT_EQ(middle.red() > 150, enabled) << middle.name().toStdString();
    }
}

}  // namespace
}  // namespace lumenta
