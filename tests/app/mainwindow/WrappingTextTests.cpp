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

}  // namespace
}  // namespace lumenta
