#pragma once

#include <cstdint>

namespace lumenta {

// The private framework that holds the built-in backlight functions.
inline constexpr const char* kDisplayServicesPath =
    "/System/Library/PrivateFrameworks/DisplayServices.framework/DisplayServices";

// The backlight functions, found by name in DisplayServices through the symbol
// source. A level runs from 0 to 1; a status of 0 is success.
namespace BacklightSymbol {
inline constexpr const char* kGetBrightness = "DisplayServicesGetBrightness";
inline constexpr const char* kSetBrightness = "DisplayServicesSetBrightness";

// A display number and where to put its level.
using GetBrightness = int32_t(uint32_t display, float* level);
using SetBrightness = int32_t(uint32_t display, float level);
}  // namespace BacklightSymbol

}  // namespace lumenta
