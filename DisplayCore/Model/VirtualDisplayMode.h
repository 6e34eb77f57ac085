#pragma once

#include "DisplayCore/Json/JsonFwd.h"

#include <cstdint>

namespace lumenta {

// One mode a virtual display offers, in logical points.
struct VirtualDisplayMode {
    int64_t width = 0;
    int64_t height = 0;
    // Hertz.
    double refreshRate = 0;

    // Field by field; rates compare exactly.
    friend bool operator==(const VirtualDisplayMode&, const VirtualDisplayMode&) = default;

    // 320 to the maximum wide, 200 to the maximum high (4096 points for a
    // HiDPI display, 8192 otherwise) and 24 to 240 Hz; throws
    // DisplayError::invalid naming the maximum.
    void validate(bool hiDPI) const;

    // The largest width and height a mode may have.
    static int64_t maximumSize(bool hiDPI) { return hiDPI ? 4096 : 8192; }
};

Json encodeJson(const VirtualDisplayMode& mode);
void decodeJson(const JsonReader& reader, VirtualDisplayMode& mode);

}  // namespace lumenta
