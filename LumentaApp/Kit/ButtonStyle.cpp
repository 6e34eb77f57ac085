/*
 * Maps a button's kind and state to one Look. A disabled button takes the shared disabled opacity,
 * except a glyph, which stays at full opacity.
 */
#include "LumentaApp/Kit/ButtonStyle.h"

#include "LumentaApp/Kit/Metrics.h"

namespace lumenta {

ButtonStyle::Look ButtonStyle::look(Kind kind, State state) {
    const double opacity = state.enabled ? 1.0 : metrics::kDisabledOpacity;
    switch (kind) {
    case Kind::item:
        // A disabled row shows no highlight, whatever the pointer does.
        if (!state.enabled) return {.fill = Ink::none, .fillOpacity = 0, .opacity = opacity};
        if (state.pressed) return {.fill = Ink::primary, .fillOpacity = 0.14};
        if (state.hovered) return {.fill = Ink::primary, .fillOpacity = 0.08};
        return {.fill = Ink::none, .fillOpacity = 0};
    case Kind::capsule:
        // The pressed fill shows only when enabled; a disabled capsule pressed keeps the resting
        // 0.08.
        return {.fill = Ink::primary, .fillOpacity = state.enabled && state.pressed ? 0.18 : 0.08, .opacity = opacity};
    case Kind::glyph:
        // No hover look and no dimming of its own.
        return {.fill = Ink::primary, .fillOpacity = state.enabled && state.pressed ? 0.18 : 0.08};
    case Kind::selectable:
        // Active wins over hover and press: the current choice keeps its tinted fill and border,
        // dimmed when disabled.
        if (state.active) return {.fill = Ink::tint, .fillOpacity = 0.20, .tintBorder = true, .opacity = opacity};
        if (state.hovered && state.enabled) return {.fill = Ink::primary, .fillOpacity = 0.10};
        return {.fill = Ink::primary, .fillOpacity = 0.05, .opacity = opacity};
    }
    return {};
}

}  // namespace lumenta
