#pragma once

namespace lumenta {

// The application's font named by the family it is drawn in. A theme may name
// a generic alias (“Sans Serif”) that no font file carries: every size and
// weight of such a font first fails to load, then goes through the system's
// list of fallbacks before it finds the family behind the alias. Named by that
// family, each loads at once, in the same face.
class AppFont {
public:
    // Renames the application font's family when it is such an alias; keeps
    // everything else about the font. Safe to call more than once.
    static void install();
};

}  // namespace lumenta
