#pragma once

namespace lumenta {

// The looks of the kit's self-painting buttons, as one table: what fills the
// shape behind the label, whether a tinted border edges it, and the opacity of
// the whole button, for each kind of button and state.
class ButtonStyle {
public:
    enum class Kind {
        item,        // full-width menu-like rows
        capsule,     // short actions on a capsule
        glyph,       // a symbol on a circle
        selectable,  // tiles and chips: one of several choices
    };
    struct State {
        bool enabled = true;
        bool hovered = false;
        bool pressed = false;
        // The current choice (selectable buttons only).
        bool active = false;
    };
    enum class Ink { none, primary, tint };
    struct Look {
        Ink fill = Ink::none;
        double fillOpacity = 0;
        bool tintBorder = false;
        double opacity = 1;
        friend bool operator==(const Look&, const Look&) = default;
    };

    static Look look(Kind kind, State state);
};

}  // namespace lumenta
