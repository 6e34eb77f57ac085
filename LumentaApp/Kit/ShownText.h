#pragma once

#include <QString>

namespace lumenta::ShownText {

// No text view shows more characters than this (a hundred lines of a wide
// window and more), so none lays out more: shaping is linear in the text, and
// a name read from a settings file may be millions of characters long.
inline constexpr qsizetype kLongest = 10000;

// The part of a text a view shows: the text itself, or, past kLongest, its
// start cut there (never inside a surrogate pair) and ended with "…".
QString cut(const QString& text);

}  // namespace lumenta::ShownText
