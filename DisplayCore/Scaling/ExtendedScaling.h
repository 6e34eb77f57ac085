#pragma once

#include "DisplayCore/Model/Display.h"
#include "DisplayCore/Model/DisplayMode.h"
#include "DisplayCore/Model/VirtualDisplayDefinition.h"
#include "DisplayCore/Support/Uuid.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace lumenta {

// Whether the mode is a More Space mode: its id begins with "scaled:".
bool isExtendedScaling(const DisplayMode& mode);

// "More Space": scaled HiDPI sizes wider than anything the display offers by
// itself, each run through a virtual display that the display mirrors.
namespace ExtendedScaling {

// First characters of every More Space mode id ("scaled:2880x1620").
inline constexpr std::string_view modePrefix = "scaled:";
// How much wider than the native size each mode is, in the order tried.
inline constexpr std::array<double, 5> kScaleFactors = {1.125, 1.2, 4.0 / 3.0, 1.5, 5.0 / 3.0};
// Logical widths never offered.
inline constexpr std::array<int64_t, 4> refusedWidths = {1920, 2048, 3840, 4096};
// Largest logical width and height of a mode.
inline constexpr int64_t kSizeLimit = 4096;
inline constexpr double kMinimumRefreshRate = 24;
inline constexpr double kMaximumRefreshRate = 240;
// The rate when no usable one is given.
inline constexpr double kDefaultRefreshRate = 60;
// Density of the virtual display behind a mode.
inline constexpr double kPixelsPerInch = 110;
// Added to the display's name for the virtual display.
inline constexpr std::string_view kNameSuffix = " (More Space)";
// Longest virtual-display name made here, in user-perceived characters.
inline constexpr int64_t kNameLimit = 128;

// A logical size in points.
struct Size {
    int64_t width = 0;
    int64_t height = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

// The size of the largest 1x mode (logical size at least the pixel size both
// ways) that is not a More Space mode; the first of equal areas. Absent
// without such a mode.
std::optional<Size> nativeSize(const std::vector<DisplayMode>& modes);

// The More Space modes (0 to 5, ascending width) for a display with these
// modes, at the given rate held to 24–240 Hz (60 Hz for 0, a negative rate,
// infinity or NaN).
std::vector<DisplayMode> modes(const std::vector<DisplayMode>& modes, double refreshRate);

// Text size in percent of the native size that a More Space mode gives (below
// 100: smaller text, more space). Absent for any other mode, a mode without
// width, a list without a native size, or a result beyond int64_t.
std::optional<int64_t> textPercent(const DisplayMode& mode, const std::vector<DisplayMode>& modes);

// The virtual display that runs a More Space mode of the display: a new id, the
// display's name with " (More Space)" cut to 128 characters, a serial number
// that depends only on the display and the size, HiDPI at 110 pixels per inch,
// the one mode, not connected at launch.
VirtualDisplayDefinition definition(const Display& display, const DisplayMode& mode,
                                    const UuidSource& uuids = Uuid::random);

// 32-bit FNV-1a of the UTF-8 bytes; never 0 (0 becomes 1).
uint32_t serialNumber(std::string_view text);

}  // namespace ExtendedScaling

}  // namespace lumenta
