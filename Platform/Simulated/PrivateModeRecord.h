#pragma once

#include "Platform/Simulated/MachineFixture.h"

#include <array>
#include <cstdint>

namespace lumenta {

// The window server's private description of one mode: 216 bytes, little-endian.
// Read by the display layer: mode number (offset 0), logical width and height (8,
// 12), bits per component (28), whole refresh rate (36), pixel width and height
// (200, 204) and the scale factor as a 32-bit float (208). The other bytes carry
// filler that readers must ignore.
inline constexpr size_t kPrivateModeRecordSize = 216;
using PrivateModeRecord = std::array<uint8_t, kPrivateModeRecordSize>;

PrivateModeRecord makePrivateModeRecord(const FixtureMode& mode, int32_t index);

}  // namespace lumenta
