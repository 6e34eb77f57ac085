#pragma once

#include "Platform/PlatformServices.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace lumenta {

// The private operations behind soft disconnect, rotation and HDR, one closure
// each. A closure that may be missing is empty when its function was not found;
// callers then report the feature as unavailable.
struct SystemDisplayFunctions {
    // Turns the listed displays on or off in one session-wide transaction; 0 = success.
    std::function<int32_t(const std::vector<uint32_t>& systemIDs, bool enabled)> configureEnabled;
    // The display is in the online list and active. Never missing.
    std::function<bool(uint32_t systemID)> isActive;
    // Rotation through the window server.
    std::function<int32_t(uint32_t systemID, int32_t degrees)> setRotation;
    // Rotation through a probe of the display's framebuffer service.
    std::function<int32_t(uint32_t systemID, int32_t degrees)> setRotationIOKit;
    // The present rotation in degrees. Never missing.
    std::function<double(uint32_t systemID)> rotation;
    std::function<bool(uint32_t systemID)> supportsHDR;
    std::function<bool(uint32_t systemID)> isHDREnabled;
    // 0 = success.
    std::function<int32_t(uint32_t systemID, bool enabled)> setHDR;
    // The pause between two polls. Never missing.
    std::function<void()> wait;

    // Resolves the functions on the process's platform (sharedPlatform()).
    static SystemDisplayFunctions system();
    // Resolves them on the given platform. `wait` is the pause between polls; by
    // default the calling thread sleeps 50 milliseconds.
    static SystemDisplayFunctions system(const PlatformServices& platform, std::function<void()> wait = {});
};

}  // namespace lumenta
