/*
 * Checks UpdateCheckAge::text, which phrases the time from a check to now in whole units rounded
 * down. Under a minute, or a check in the future, reads "just now"; then come minutes, hours,
 * "yesterday" for one to two days, and then days.
 */
#include "DisplayCore/Support/UpdateCheckAge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace lumenta {
namespace {

TEST(UpdateCheckAge, CountsWholeMinutesHoursAndDays) {
    const Date now{std::chrono::seconds(1'800'000'000)};
    struct Case {
        int64_t secondsAgo;
        const char* text;
    };
    const Case cases[] = {
        {0, "just now"},          {59, "just now"},      {-3600, "just now"},  // a check in the future
        {60, "1 min ago"},        {3599, "59 min ago"},  {3600, "1 hr ago"},
        {7199, "1 hr ago"},       {86399, "23 hr ago"},  {86400, "yesterday"},
        {172799, "yesterday"},    {172800, "2 days ago"}, {86400 * 1000, "1000 days ago"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateCheckAge::text(now - std::chrono::seconds(c.secondsAgo), now), c.text) << c.secondsAgo;

    // Less than a whole minute is still "just now", however close to it.
    EXPECT_EQ(UpdateCheckAge::text(now - std::chrono::microseconds(59'999'999), now), "just now");
}

TEST(UpdateCheckAge, ExtremeDatesDoNotOverflow) {
    // The span from the earliest to the latest Date overflows int64_t, yet text still gives a day
    // count, and the reverse order reads as a future check.
    const Date earliest{Date::duration(std::numeric_limits<int64_t>::min())};
    const Date latest{Date::duration(std::numeric_limits<int64_t>::max())};
    EXPECT_EQ(UpdateCheckAge::text(earliest, latest), "106751991 days ago");
    EXPECT_EQ(UpdateCheckAge::text(latest, earliest), "just now");
}

}  // namespace
}  // namespace lumenta
