/*
 * Builds the byte record for one private mode. It first fills the record with a repeating pattern,
 * then writes chosen fields as 32-bit little-endian words at fixed offsets. Each field comes from
 * the mode's record override when one is set, and otherwise from the FixtureMode.
 */
#include "Platform/Simulated/PrivateModeRecord.h"

#include <bit>
#include <cmath>

namespace lumenta {

namespace {

void put(PrivateModeRecord& record, size_t offset, uint32_t value) {
    // Lowest byte first: writing 0x12345678 at offset 8 fills bytes 8 to 11 with 78, 56, 34 and
    // 12.
    for (size_t i = 0; i < 4; ++i) record[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t clampedSize(int64_t value) {
    // Negative sizes become 0, and sizes too large for 32 bits become UINT32_MAX.
    return value < 0 ? 0 : value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

uint32_t wholeRate(double rate) {
    if (!(rate >= 0)) return 0;
    if (rate >= 4294967295.0) return UINT32_MAX;
    // Rounds to the nearest whole rate, so 59.94 is written as 60; NaN and negative rates give 0.
    return static_cast<uint32_t>(std::lround(rate));
}

}  // namespace

PrivateModeRecord makePrivateModeRecord(const FixtureMode& mode, int32_t index) {
    PrivateModeRecord record;
    // Filler where the window server keeps fields nobody reads here.
    for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(0xA0 + (i % 16));
    const auto& overrides = mode.record;
    put(record, 0, overrides.modeNumber.value_or(static_cast<uint32_t>(index)));
    put(record, 8, overrides.width.value_or(clampedSize(mode.width)));
    put(record, 12, overrides.height.value_or(clampedSize(mode.height)));
    put(record, 28, overrides.bitsPerComponent.value_or(clampedSize(mode.bitsPerComponent)));
    put(record, 36, overrides.refreshRate.value_or(wholeRate(mode.refreshRate)));
    put(record, 200, overrides.pixelWidth.value_or(clampedSize(mode.pixelWidth)));
    put(record, 204, overrides.pixelHeight.value_or(clampedSize(mode.pixelHeight)));
    // Pixels per point: 2880 pixels over 1440 points gives 2. A zero or negative width gives 0
    // instead of dividing.
    const float scale = overrides.scale.value_or(
        mode.width > 0 ? static_cast<float>(static_cast<double>(mode.pixelWidth) / static_cast<double>(mode.width))
                       : 0.0f);
    // The float's bit pattern is stored, not the float converted to an integer.
    put(record, 208, std::bit_cast<uint32_t>(scale));
    return record;
}

}  // namespace lumenta
