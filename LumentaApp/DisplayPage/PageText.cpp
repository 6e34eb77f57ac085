/*
 * Formats display values for the page. Mode and refresh titles use the decimal separator that
 * RateText reports. The shown name comes from the store. percent turns a fraction into a whole
 * percentage.
 */
#include "LumentaApp/DisplayPage/PageText.h"

#include "LumentaApp/Kit/RateText.h"
#include "LumentaApp/State/AppStore.h"

#include <cmath>

namespace lumenta {
QString PageText::refreshTitle(const DisplayMode& mode) {
    return QString::fromStdString(mode.refreshTitle(RateText::decimalSeparator()));
}

QString PageText::modeTitle(const DisplayMode& mode) { return QString::fromStdString(mode.title(RateText::decimalSeparator())); }

QString PageText::shownName(const AppStore& store, const Display& display) {
    return QString::fromStdString(store.shownName(display));
}

int64_t PageText::percent(double fraction) {
    const double scaled = fraction * 100;
    // NaN or an infinity becomes 0.
    if (!std::isfinite(scaled)) return 0;
    // Beyond ±1e15 the value is clamped, so the cast stays in int64 range. Otherwise it is rounded
    // half away from zero: 0.125 gives 12.5, which rounds to 13.
    if (scaled > 1e15 || scaled < -1e15) return scaled > 0 ? int64_t{1'000'000'000'000'000} : -1'000'000'000'000'000;
    return static_cast<int64_t>(std::round(scaled));
}

}  // namespace lumenta
