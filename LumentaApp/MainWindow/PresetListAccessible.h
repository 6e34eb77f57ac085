#pragma once

namespace lumenta {

// What a screen reader sees of the presets page's list: a list with one item
// per preset, in screen order (a reader counts a list's items to say its
// length), whose description also gives the length ("2,000 presets"). The
// rows placed are their own items, holding their two buttons; a preset
// without a row is an offscreen item without children, named and described as
// its row would be, made only when a client asks for it and released when the
// list changes. Each item is named with its place ("Desk, 5 of 2,000"); every
// answer follows the live list (an item's texts are kept until the rows read
// their content again), and a stale index gets nothing.
class PresetListAccessible {
public:
    // Registers the interfaces (once per process).
    static void install();
};

}  // namespace lumenta
