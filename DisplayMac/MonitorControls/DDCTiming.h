#pragma once

#include <cstdint>

namespace lumenta {

// The pace of a DDC channel, in milliseconds and counts.
struct DDCTiming {
    // Slept before each write.
    int64_t writeDelay = 0;
    // Between an acknowledged request and the reply read.
    int64_t readDelay = 0;
    // Extra pause before each retried attempt.
    int64_t retryGap = 0;
    // How many times a Set request is delivered.
    int64_t writeCycles = 0;
    // Tries per exchange or per delivery.
    int64_t attempts = 0;

    // What every channel the system makes uses: 10, 10, 5, 2 deliveries, 4 attempts.
    static constexpr DDCTiming standard() {
        return DDCTiming{.writeDelay = 10, .readDelay = 10, .retryGap = 5, .writeCycles = 2, .attempts = 4};
    }

    friend bool operator==(const DDCTiming&, const DDCTiming&) = default;
};

}  // namespace lumenta
