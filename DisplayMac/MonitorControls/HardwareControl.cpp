/*
 * Maps each HardwareControl to its identifier string, its display title and its DDC VCP feature
 * code, and parses an identifier back into a control.
 */
#include "DisplayMac/MonitorControls/HardwareControl.h"

#include "DisplayCore/Codecs/DDC.h"

namespace lumenta {

std::string_view rawValue(HardwareControl control) {
    switch (control) {
        case HardwareControl::luminance: return "luminance";
        case HardwareControl::contrast: return "contrast";
        case HardwareControl::volume: return "volume";
        case HardwareControl::red: return "red";
        case HardwareControl::green: return "green";
        case HardwareControl::blue: return "blue";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer; it then
    // reads as luminance.
    return "luminance";
}

std::optional<HardwareControl> hardwareControlFromRawValue(std::string_view raw) {
    // Parsing runs rawValue over every listed control, so it inverts rawValue for each enumerator
    // in kAllHardwareControls. Matching is exact and case-sensitive, so "Luminance" gives nothing.
    for (const HardwareControl control : kAllHardwareControls) {
        if (rawValue(control) == raw) return control;
    }
    return std::nullopt;
}

std::string_view title(HardwareControl control) {
    switch (control) {
        case HardwareControl::luminance: return "Backlight";
        case HardwareControl::contrast: return "Contrast";
        case HardwareControl::volume: return "Volume";
        case HardwareControl::red: return "Red gain";
        case HardwareControl::green: return "Green gain";
        case HardwareControl::blue: return "Blue gain";
    }
    // Same fallback as rawValue: an out-of-range value is titled as the backlight.
    return "Backlight";
}

// The native channel addresses a control by this code, while the tool path names it by rawValue
// instead.
uint8_t vcpCode(HardwareControl control) {
    switch (control) {
        case HardwareControl::luminance: return DDC::VCP::luminance;
        case HardwareControl::contrast: return DDC::VCP::contrast;
        case HardwareControl::volume: return DDC::VCP::volume;
        case HardwareControl::red: return DDC::VCP::red;
        case HardwareControl::green: return DDC::VCP::green;
        case HardwareControl::blue: return DDC::VCP::blue;
    }
    // An out-of-range value falls back to the luminance code, matching the other two mappings.
    return DDC::VCP::luminance;
}

}  // namespace lumenta
