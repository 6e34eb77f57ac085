#include "LumentaApp/Kit/RateText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumenta {
namespace {

TEST(RateText, ShortRateRoundsTiesToEvenWithUpToTwoDigits) {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    struct Case {
        double rate;
        QLocale locale;
        QString expected;
    } cases[] = {
        {60, english, "60 Hz"},
        {59.94, english, "59.94 Hz"},
        {47.952, english, "47.95 Hz"},
        {59.125, english, "59.12 Hz"},  // an exact tie goes to the even digit
        {47.955, english, "47.96 Hz"},  // just above the tie in binary
        {1000, english, "1000 Hz"},     // no grouping
        {119.999, english, "120 Hz"},
        {59.5, english, "59.5 Hz"},
        {99.995, english, "100 Hz"},    // a carry through the point
        {59.9451, english, "59.95 Hz"},
        {59.94, german, "59,94 Hz"},
        {0, english, "Default rate"},
        {-1, english, "Default rate"},
        {std::nan(""), english, "Default rate"},
        {std::numeric_limits<double>::infinity(), english, "Default rate"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RateText::shortRate(c.rate, c.locale), c.expected) << c.rate;
    }
}

}  // namespace
}  // namespace lumenta
