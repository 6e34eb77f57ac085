#pragma once

namespace lumenta {

// One slider over two controls: the lower half dims in software while the monitor stays at its
// lowest, the upper half raises the monitor while software stays undimmed.
struct CombinedBrightness {
    CombinedBrightness() = delete;

    struct Levels {
        // The monitor's own brightness, 0 to 1.
        double hardware = 0;
        // The software brightness, from the floor to 1.
        double software = 1;

        friend bool operator==(const Levels&, const Levels&) = default;
    };

    // The two levels for a slider position (0 to 1; below 0 or NaN counts as 0, above 1 as 1).
    static Levels levels(double position, double floor);
    // The slider position for a pair of levels: from the software level while it dims, else from
    // the hardware level.
    static double position(double hardware, double software, double floor);
};

}  // namespace lumenta
