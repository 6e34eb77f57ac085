/*
 * Trims text past kLongest UTF-16 units, never splitting a surrogate pair, and appends an
 * ellipsis.
 */
#include "LumentaApp/Kit/ShownText.h"

namespace lumenta::ShownText {

QString cut(const QString& text) {
    if (text.size() <= kLongest) return text;
    qsizetype length = kLongest;
    if (text[length - 1].isHighSurrogate()) --length;
    return text.left(length) + QChar(0x2026);
}

}  // namespace lumenta::ShownText
