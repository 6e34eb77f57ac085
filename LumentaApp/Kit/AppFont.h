#pragma once

class QFont;

namespace lumenta {

// The application's font, the theme's, named by the family it is drawn in. A
// theme may name a generic alias (“Sans Serif”) that no font file carries:
// every size and weight of such a font first fails to load, then goes through
// the system's list of fallbacks before it finds the family behind the alias.
// Named by that family, each loads at once, in the same face.
class AppFont {
public:
    // Applies the theme's font now and again after every theme change (a font
    // set by the app no longer follows the theme by itself). Safe to call more
    // than once.
    static void install();
    // `font` named by the family it is drawn in.
    static QFont named(const QFont& font);
};

}  // namespace lumenta
