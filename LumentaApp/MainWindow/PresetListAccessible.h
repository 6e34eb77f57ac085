#pragma once

namespace lumenta {

// What a screen reader sees of the presets page's list: a list whose
// description gives its length ("2,000 presets") and whose children are the
// rows placed, in their order on screen however the rows were reused; each row
// is a list item named with its place ("Desk, 5 of 2,000"), described by its
// detail, holding its two buttons. Every answer is read from the live widgets.
class PresetListAccessible {
public:
    // Registers the interfaces (once per process).
    static void install();
};

}  // namespace lumenta
