// Over-long words wrap between the characters a reader sees, never inside one.

#include "LumentaApp/MainWindow/WrappingText.h"

#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

const QChar kBreakChance(0x200B);

TEST(WrappingText, AnOverLongWordBreaksOnlyBetweenWholeCharacters) {
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        // Letters outside the Basic Multilingual Plane: two UTF-16 units each.
        {"mathematical bold", QString::fromUtf8("Studio𝐒𝐭𝐮𝐝𝐢𝐨𝐃𝐢𝐬𝐩𝐥𝐚𝐲𝐍𝐚𝐦𝐞𝐓𝐡𝐚𝐭𝐈𝐬𝐋𝐨𝐧𝐠 is back")},
        // Base letters with combining marks, one or two each.
        {"combining marks",
         QString::fromUtf8("Re\u0301sume\u0301Ca\u0300fe\u0301Nai\u0308veÅ\u0323\u0304ngstro\u0308mDisplayName off")},
        {"flags and joined emoji",
         QString::fromUtf8("Desk🇳🇴🇯🇵👩‍💻👨‍👩‍👧TheLongestNameOfAllDisplays on")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WrappingText label(c.text);
        label.resize(90, label.heightForWidth(90));
        label.show();
        const QString shown = label.text();
        ASSERT_TRUE(shown.contains(kBreakChance)) << "the word is wider than the room";

        // What shows is the stored text, with break chances only.
        QString stripped = shown;
        stripped.remove(kBreakChance);
        EXPECT_EQ(stripped, c.text);
        EXPECT_EQ(label.content(), c.text);
        // The height asked for holds every line, characters from a taller
        // fallback font included: the last line is never cut off.
        EXPECT_GE(label.heightForWidth(90), label.QLabel::heightForWidth(90));

        // Each break chance sits between two whole characters of the text.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, c.text);
        qsizetype before = 0;
        for (qsizetype index = 0; index < shown.size(); ++index) {
            if (shown[index] != kBreakChance) continue;
            graphemes.setPosition(index - before);
            EXPECT_TRUE(graphemes.isAtBoundary()) << "break at " << index - before;
            ++before;
        }
    }
}

// An error that quotes a name millions of characters long (a preset in a
// damaged settings file) froze the window while the label wrapped all of it:
// only its start is laid out; the content stays whole.
TEST(WrappingText, LaysOutOnlyTheStartOfAnEndlessText) {
    const QString text = QStringLiteral("Invalid preset: ") + QStringLiteral("P").repeated(1'000'000) + QLatin1Char('.');
    WrappingText label(text);
    label.resize(400, label.heightForWidth(400));
    label.show();
    QString shown = label.text();
    shown.remove(kBreakChance);
    EXPECT_LT(shown.size(), text.size() / 10);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…")));
    EXPECT_TRUE(text.startsWith(shown.chopped(1)));
    EXPECT_EQ(label.content(), text);
}

}  // namespace
}  // namespace lumenta
