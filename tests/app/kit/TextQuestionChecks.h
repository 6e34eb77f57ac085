#pragma once

// What the text questions' tests share: the questions a reader asks of a text
// (the character, word, sentence, line or paragraph at, before or after an
// offset), each asked under a watchdog, and the checks every answer must pass.

#include "tests/app/kit/QuestionWatchdog.h"

#include <QAccessible>
#include <QString>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace lumenta::test {

using Boundary = QAccessible::TextBoundaryType;
constexpr Boundary kChar = QAccessible::CharBoundary;
constexpr Boundary kWord = QAccessible::WordBoundary;
constexpr Boundary kSentence = QAccessible::SentenceBoundary;
constexpr Boundary kLine = QAccessible::LineBoundary;
constexpr Boundary kParagraph = QAccessible::ParagraphBoundary;
constexpr Boundary kAllBoundaries[] = {kChar, kWord, kSentence, kLine, kParagraph, QAccessible::NoBoundary};

enum class Side { before, at, after };

inline const char* sideName(Side side) { return side == Side::before ? "before" : side == Side::at ? "at" : "after"; }

inline std::string boundaryName(Boundary boundary) {
    switch (boundary) {
    case QAccessible::CharBoundary: return "character";
    case QAccessible::WordBoundary: return "word";
    case QAccessible::SentenceBoundary: return "sentence";
    case QAccessible::LineBoundary: return "line";
    case QAccessible::ParagraphBoundary: return "paragraph";
    case QAccessible::NoBoundary: return "no boundary";
    }
    return "?";
}

// A piece as "text start–end", comparable in one line.
inline std::string piece(const QString& text, int start, int end) {
    return "\"" + text.toStdString() + "\" " + std::to_string(start) + "-" + std::to_string(end);
}

inline std::string question(const char* who, Side side, Boundary boundary, int offset) {
    return std::string(who) + ": text " + sideName(side) + " offset " + std::to_string(offset) + " by " +
           boundaryName(boundary);
}

// What a text interface answers, and where that lies.
struct Answer {
    QString text;
    int start = -7;
    int end = -7;
};

inline Answer answer(QAccessibleTextInterface* text, Side side, Boundary boundary, int offset) {
    Answer found;
    if (side == Side::before) found.text = text->textBeforeOffset(offset, boundary, &found.start, &found.end);
    if (side == Side::at) found.text = text->textAtOffset(offset, boundary, &found.start, &found.end);
    if (side == Side::after) found.text = text->textAfterOffset(offset, boundary, &found.start, &found.end);
    return found;
}

inline std::string ask(QAccessibleTextInterface* text, Side side, Boundary boundary, int offset) {
    const Answer found = answer(text, side, boundary, offset);
    return piece(found.text, found.start, found.end);
}

// Every answer is a piece of the text, or nothing at -1–-1 for an offset
// outside it (-2, a field's caret, is asked on its own); "at" an offset inside
// the text holds that offset, and "before" and "after" lie on their sides of
// the "at" piece.
inline void checkAllQuestions(const char* who, QAccessibleTextInterface* text, QuestionWatchdog& watchdog) {
    const QString whole = text->text(0, text->characterCount());
    const int length = static_cast<int>(whole.size());
    std::vector<int> offsets{INT_MIN, -100, -3, -1, INT_MAX, length + 1, length + 100};
    for (int offset = 0; offset <= length; ++offset) offsets.push_back(offset);
    for (const Boundary boundary : kAllBoundaries) {
        for (const int offset : offsets) {
            const bool known = offset == -1 || (offset >= 0 && offset <= length);
            std::pair<int, int> atPiece;
            for (const Side side : {Side::at, Side::before, Side::after}) {
                const std::string what = question(who, side, boundary, offset);
                watchdog.asking(what);
                const auto [found, start, end] = answer(text, side, boundary, offset);
                if (!known) {
                    EXPECT_EQ(piece(found, start, end), piece({}, -1, -1)) << what;
                    continue;
                }
                ASSERT_TRUE(0 <= start && start <= end && end <= length) << what << ": " << piece(found, start, end);
                EXPECT_EQ(found, whole.mid(start, end - start)) << what;
                if (side == Side::at) {
                    atPiece = {start, end};
                    if (offset >= 0 && offset < length) {
                        EXPECT_TRUE(start <= offset && offset < end) << what;
                    }
                }
                if (side == Side::before) {
                    EXPECT_LE(end, atPiece.first) << what;
                }
                if (side == Side::after) {
                    EXPECT_GE(start, atPiece.second) << what;
                }
            }
        }
    }
}

}  // namespace lumenta::test
