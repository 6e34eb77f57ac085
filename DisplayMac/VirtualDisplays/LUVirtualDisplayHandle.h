#pragma once

#include "DisplayMac/VirtualDisplays/VirtualDisplayError.h"
#include "Platform/VirtualDisplayClasses.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumenta {

// The only code that talks to the private virtual-display classes. It checks
// that they exist, validates its arguments once more, creates the display and
// keeps it alive until closed (or until the handle goes).
class LUVirtualDisplayHandle {
public:
    // "width", "height" and "refreshRate"; a missing key reads as 0.
    using ModeDictionary = std::map<std::string, double>;

    // Every class exists and its instances respond to every selector used.
    static bool isSupported(VirtualDisplayClasses& classes);

    // A new handle, or nothing with the reason stored in `error` (when given).
    static std::unique_ptr<LUVirtualDisplayHandle> create(VirtualDisplayClasses& classes, const std::string& name,
                                                          uint32_t serialNumber, bool hiDPI, double pixelsPerInch,
                                                          const std::vector<ModeDictionary>& modes,
                                                          std::optional<VirtualDisplayError>* error);

    LUVirtualDisplayHandle(const LUVirtualDisplayHandle&) = delete;
    LUVirtualDisplayHandle& operator=(const LUVirtualDisplayHandle&) = delete;

    // The display number macOS gave the display; 0 after close().
    uint32_t displayID() const { return displayID_; }
    // Releases the display, which removes it. A second close does nothing.
    void close();

private:
    LUVirtualDisplayHandle(ObjectRef display, uint32_t displayID)
        : display_(std::move(display)), displayID_(displayID) {}

    ObjectRef display_;
    uint32_t displayID_ = 0;
};

}  // namespace lumenta
