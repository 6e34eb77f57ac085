#pragma once

#include <QPalette>

namespace lumenta {

// The application's palette on any platform theme, with the app's own roles:
// the accent as the highlight (list selections, slider fills, menu and picker
// highlights), and disabled text that stays legible (at least 3:1 on its
// background). The other roles follow the theme.
class AppPalette {
public:
    // Share of the enabled text colour a disabled text keeps over its background.
    static constexpr double kDisabledTextShare = 0.6;
    // Share of the field's text colour a placeholder keeps over the field.
    static constexpr double kPlaceholderTextShare = 0.5;

    // Applies the roles now and again after every change of the application's
    // palette (a theme switch). Safe to call more than once.
    static void install();
    // `base` with the app's roles.
    static QPalette adjusted(const QPalette& base);
};

}  // namespace lumenta
