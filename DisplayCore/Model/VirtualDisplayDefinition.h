#pragma once

#include "DisplayCore/Json/JsonFwd.h"
#include "DisplayCore/Model/VirtualDisplayMode.h"
#include "DisplayCore/Support/Uuid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumenta {

// A display that exists only in software, as the user (or More Space)
// describes it.
struct VirtualDisplayDefinition {
    Uuid id;
    // The name the system shows for the display.
    std::string name;
    // Never 0.
    uint32_t serialNumber = 0;
    // Every mode is backed by twice as many pixels in each direction.
    bool hiDPI = false;
    double pixelsPerInch = 0;
    // In the order offered.
    std::vector<VirtualDisplayMode> modes;
    // Connected when the app starts.
    bool connectAtLaunch = false;

    friend bool operator==(const VirtualDisplayDefinition&, const VirtualDisplayDefinition&) = default;

    // The largest mode width (height) in pixels: doubled when hiDPI; 0
    // without modes.
    int64_t maximumPixelWidth() const;
    int64_t maximumPixelHeight() const;

    // The name, serial number, density and mode list first, then each mode in
    // order; throws DisplayError::invalid at the first broken rule.
    void validate() const;
};

// The longest name, in user-perceived characters.
inline constexpr int64_t kVirtualDisplayNameLimit = 128;

Json encodeJson(const VirtualDisplayDefinition& definition);
void decodeJson(const JsonReader& reader, VirtualDisplayDefinition& definition);

}  // namespace lumenta
