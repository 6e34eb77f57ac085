#include "LumentaApp/Kit/RateText.h"

#include <cmath>

namespace lumenta {

std::string RateText::decimalSeparator(const QLocale& locale) {
    return locale.decimalPoint().toStdString();
}

QString RateText::number(double rate, const QLocale& locale) {
    if (!std::isfinite(rate)) return {};
    return QString::fromStdString(formatRefreshRate(rate, decimalSeparator(locale)));
}

QString RateText::shortRate(double rate, const QLocale& locale) {
    if (!(rate > 0) || !std::isfinite(rate)) return QStringLiteral("Default rate");
    return number(rate, locale) + QStringLiteral(" Hz");
}

}  // namespace lumenta
