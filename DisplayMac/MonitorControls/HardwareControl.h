#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace lumenta {

// A monitor setting the app offers as a slider.
enum class HardwareControl { luminance, contrast, volume, red, green, blue };

// Every control, in the order the app lists them.
inline constexpr std::array<HardwareControl, 6> kAllHardwareControls{
    HardwareControl::luminance, HardwareControl::contrast, HardwareControl::volume,
    HardwareControl::red,       HardwareControl::green,    HardwareControl::blue};

// "luminance", "contrast", "volume", "red", "green", "blue"; also the external
// tool's name for the control, and the control's identifier.
std::string_view rawValue(HardwareControl control);
// Nothing for an unknown raw value.
std::optional<HardwareControl> hardwareControlFromRawValue(std::string_view raw);
// "Backlight", "Contrast", "Volume", "Red gain", "Green gain", "Blue gain".
std::string_view title(HardwareControl control);
// The control's VCP feature code.
uint8_t vcpCode(HardwareControl control);

}  // namespace lumenta
