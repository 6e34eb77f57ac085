#pragma once

#include "DisplayCore/Model/DisplayMode.h"

#include <QLocale>
#include <QString>

namespace lumenta {

// Refresh rates as the user reads them: 0 to 2 fraction digits, ties to even
// on the exact value, no grouping, the locale's decimal separator.
class RateText {
public:
    RateText() = delete;

    // The locale's decimal separator as UTF-8.
    static std::string decimalSeparator(const QLocale& locale = QLocale());
    // "59.94" ("59,94" with a decimal comma); empty for NaN or infinity.
    static QString number(double rate, const QLocale& locale = QLocale());
    // "59.94 Hz"; "Default rate" for a rate that is not above 0 (NaN included).
    static QString shortRate(double rate, const QLocale& locale = QLocale());
    static QString shortRate(const DisplayMode& mode, const QLocale& locale = QLocale()) {
        return shortRate(mode.refreshRate, locale);
    }
};

}  // namespace lumenta
