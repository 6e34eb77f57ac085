#pragma once

#include "DisplayCore/Model/Display.h"
#include "DisplayCore/Model/DisplayMode.h"

#include <QString>

#include <string>

namespace lumenta {

class AppStore;

// The few texts the display pages build from model values.
struct PageText {
    PageText() = delete;
    // A mode's refresh text with the locale's decimal separator; the one place
    // the pages format rates, so it can follow the app's shared rate text.
    static QString refreshTitle(const DisplayMode& mode);
    // A mode's full title ("2560 × 1440 · HiDPI · 60 Hz") in the same locale.
    static QString modeTitle(const DisplayMode& mode);
    // The user's name for the display, else its own.
    static QString shownName(const AppStore& store, const Display& display);
    // A fraction as a whole percentage: × 100, halves away from zero; NaN counts as 0.
    static int64_t percent(double fraction);
    static QString fromStd(const std::string& text) { return QString::fromStdString(text); }
};

}  // namespace lumenta
