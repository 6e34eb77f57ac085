#pragma once

#include "DisplayCore/Codecs/CubeLUT.h"
#include "DisplayCore/Codecs/EDID.h"

#include <optional>
#include <string>
#include <string_view>

namespace lumenta {

// The texts of the file inspectors that must not follow the locale.
namespace FileToolsText {

// "1920 × 1080 · 60.000 Hz", with " · interlaced (encoded field timing)" when interlaced.
std::string timing(const EDID::DetailedTiming& timing);
// "0x%04X".
std::string productCode(uint16_t code);
// "%.6g, %.6g, %.6g".
std::string triple(const CubeLUT::RGB& value);
// A sampler channel: the whole text as one number, a full stop as the decimal
// separator, an optional leading "+"; spaces, commas or an empty text fail.
std::optional<double> channel(std::string_view text);

}  // namespace FileToolsText
}  // namespace lumenta
