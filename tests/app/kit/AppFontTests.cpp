// The application font is the theme's, named by the family it is drawn in, and
// draws the same.

#include "LumentaApp/Kit/AppFont.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

QImage drawn(const QFont& font) {
    QImage image(240, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("1512 × 982 · 120 Hz"));
    return image;
}

// Puts the application font back as it was.
class AppFontTest : public ::testing::Test {
protected:
    ~AppFontTest() override { QApplication::setFont(saved_); }

private:
    QFont saved_ = QApplication::font();
};

TEST_F(AppFontTest, AnAliasIsNamedByItsFamilyAndDrawsTheSame) {
    QFont alias(QStringLiteral("Sans Serif"));
    alias.setPixelSize(13);
    alias.setWeight(QFont::DemiBold);
    const QString family = QFontInfo(alias).family();
    ASSERT_FALSE(family.isEmpty());
    ASSERT_NE(family, alias.family()) << "the system has no alias to test with";

    const QFont font = AppFont::named(alias);

    EXPECT_EQ(font.family(), family);
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_EQ(font.weight(), QFont::DemiBold);
    EXPECT_EQ(drawn(font), drawn(alias));
    // A font already named by its family stays as it is.
    EXPECT_EQ(AppFont::named(font), font);
}

TEST_F(AppFontTest, TheAppDrawsInTheThemesFontAndFollowsATheme) {
    const QFont theme = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    AppFont::install();
    AppFont::install();
    EXPECT_EQ(QApplication::font().family(), QFontInfo(theme).family());
    EXPECT_EQ(drawn(QApplication::font()), drawn(theme));

    // A font set in between gives way to the theme's when the theme changes.
    QFont other = theme;
    other.setPixelSize(31);
    QApplication::setFont(other);
    QWidget window;
    QEvent change(QEvent::ThemeChange);
    QApplication::sendEvent(&window, &change);
    QApplication::sendEvent(&window, &change);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::font(), AppFont::named(theme));
}

}  // namespace
}  // namespace lumenta
