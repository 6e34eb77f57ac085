// The application font is named by the family it is drawn in, and draws the same.

#include "LumentaApp/Kit/AppFont.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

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
    QApplication::setFont(alias);

    AppFont::install();

    const QFont font = QApplication::font();
    EXPECT_EQ(font.family(), family);
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_EQ(font.weight(), QFont::DemiBold);
    EXPECT_EQ(drawn(font), drawn(alias));
}

TEST_F(AppFontTest, AFontNamedByItsFamilyStaysAsItIs) {
    const QString family = QFontInfo(QFont(QStringLiteral("Sans Serif"))).family();
    QFont named(family);
    named.setPointSize(11);
    QApplication::setFont(named);

    AppFont::install();
    AppFont::install();

    EXPECT_EQ(QApplication::font(), named);
}

}  // namespace
}  // namespace lumenta
