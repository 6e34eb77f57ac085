/*
 * Builds model records with fixed defaults for tests; hiDPIMode and builtIn start from mode and
 * display and override only the fields that differ, so a changed base default carries over to
 * them.
 */
#include "tests/support/Builders.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace lumenta::test {

DisplayMode mode(int64_t width, int64_t height, double refreshRate) {
    // Pixel size equals logical size here, which is what makes the mode 1x.
    return DisplayMode{.id = std::to_string(width) + "x" + std::to_string(height) + "@" + formatRefreshRate(refreshRate),
                       .width = width,
                       .height = height,
                       .pixelWidth = width,
                       .pixelHeight = height,
                       .refreshRate = refreshRate};
}

DisplayMode hiDPIMode(int64_t width, int64_t height, double refreshRate) {
    DisplayMode result = mode(width, height, refreshRate);
    result.id += "-hidpi";
    // For hiDPIMode(1512, 982, 120) the pixels become 3024 × 1964 while width and height stay 1512
    // × 982.
    result.pixelWidth = width * 2;
    result.pixelHeight = height * 2;
    return result;
}

Display display(const std::string& id) {
    const DisplayMode current = mode(2560, 1440);
    return Display{.id = id,
                   .systemID = 1,
                   .name = "Display " + id,
                   .currentMode = current,
                   .modes = {mode(1920, 1080), current},
                   .capabilities = {.modes = true, .arrangement = true, .softwareDimming = true,
                                    .pictureInPicture = true},
                   .hdr = HDRStatus::off};
}

Display builtIn(const std::string& id) {
    const DisplayMode current = hiDPIMode(1512, 982, 120);
    Display result = display(id);
    result.name = "Built-in Panel";
    result.isBuiltIn = true;
    result.isMain = true;
    result.currentMode = current;
    // Here the current mode comes first in modes, unlike display(), where it follows 1920 × 1080.
    result.modes = {current, hiDPIMode(1728, 1117, 120)};
    result.hdr = HDRStatus::unsupported;
    return result;
}

DisplayConfiguration configuration(const std::string& displayID) {
    return DisplayConfiguration{.displayID = displayID};
}

std::vector<DisplayConfiguration> presentState(const std::vector<Display>& displays) {
    std::vector<DisplayConfiguration> result;
    for (const Display& each : displays) result.push_back(DisplayConfiguration::from(each));
    return result;
}

const Display& find(const std::vector<Display>& displays, const std::string& id) {
    for (const Display& each : displays) {
        if (each.id == id) return each;
    }
    // ADD_FAILURE only records a non-fatal failure, so the throw is what stops the caller, since a
    // reference must be returned.
    ADD_FAILURE() << "no display " << id;
    throw std::runtime_error("no display " + id);
}

}  // namespace lumenta::test
