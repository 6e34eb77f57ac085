#include "LumentaApp/Kit/RateText.h"

#include <charconv>
#include <cmath>

namespace lumenta {

namespace {

// The rate with at most two fraction digits: the shortest decimal that reads
// back as the same double, rounded in decimal with ties to even (59.125 →
// 59.12, 47.955 → 47.96), trailing zeros and a bare point dropped.
std::string twoDigits(double rate) {
    char buffer[400];  // enough for any finite double in fixed notation
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(rate), std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    const size_t point = text.find('.');
    if (point != std::string::npos && text.size() - point - 1 > 2) {
        const std::string rest = text.substr(point + 3);
        text.resize(point + 3);
        const char first = rest.front();
        const bool beyondHalf = rest.find_first_not_of('0', 1) != std::string::npos;
        const bool lastOdd = ((text.back() - '0') % 2) != 0;
        if (first > '5' || (first == '5' && (beyondHalf || lastOdd))) {
            // Add one in the last place, carrying leftwards.
            size_t i = text.size();
            while (i > 0) {
                --i;
                if (text[i] == '.') continue;
                if (text[i] == '9') {
                    text[i] = '0';
                    if (i == 0) text.insert(text.begin(), '1');
                    continue;
                }
                ++text[i];
                break;
            }
        }
    }
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (rate < 0 && text != "0") text.insert(text.begin(), '-');
    return text;
}

}  // namespace

std::string RateText::decimalSeparator(const QLocale& locale) {
    return locale.decimalPoint().toStdString();
}

QString RateText::number(double rate, const QLocale& locale) {
    if (!std::isfinite(rate)) return {};
    std::string text = twoDigits(rate);
    const size_t point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, decimalSeparator(locale));
    return QString::fromStdString(text);
}

QString RateText::shortRate(double rate, const QLocale& locale) {
    if (!(rate > 0) || !std::isfinite(rate)) return QStringLiteral("Default rate");
    return number(rate, locale) + QStringLiteral(" Hz");
}

}  // namespace lumenta
