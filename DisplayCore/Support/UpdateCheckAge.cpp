/*
 * Turns the time between an update check and now into short text, in whole minutes, after clamping
 * a negative or overflowing difference to a usable count.
 */
#include "DisplayCore/Support/UpdateCheckAge.h"

#include <cstdint>
#include <limits>

namespace lumenta::UpdateCheckAge {

std::string text(Date checked, Date now) {
    // The difference of two extreme dates does not fit in 64 bits: saturate.
    int64_t micros = 0;
    if (__builtin_sub_overflow(now.time_since_epoch().count(), checked.time_since_epoch().count(), &micros))
        micros = now > checked ? std::numeric_limits<int64_t>::max() : 0;
    if (micros < 0) micros = 0;
    const int64_t minutes = micros / 60'000'000;

    if (minutes == 0) return "just now";
    if (minutes < 60) return std::to_string(minutes) + " min ago";
    if (minutes < 1440) return std::to_string(minutes / 60) + " hr ago";
    // 1440 to 2879 minutes, one day up to just under two, read "yesterday"; 2880 already gives "2
    // days ago".
    if (minutes < 2880) return "yesterday";
    return std::to_string(minutes / 1440) + " days ago";
}

}  // namespace lumenta::UpdateCheckAge
