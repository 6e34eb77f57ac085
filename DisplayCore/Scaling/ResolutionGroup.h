#pragma once

#include "DisplayCore/Model/DisplayMode.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumenta {

// The modes of one display that share a logical and a pixel size: one tile of
// a resolution list. Made only by groups(); its fields never change.
class ResolutionGroup {
public:
    // The display's modes in groups: larger width first, then larger height,
    // larger pixel width and larger pixel height. Inside a group, faster modes
    // first, fixed before variable refresh at one rate, then deeper colour;
    // otherwise the given order. No modes, no groups.
    static std::vector<ResolutionGroup> groups(const std::vector<DisplayMode>& modes);

    int64_t width() const { return width_; }
    int64_t height() const { return height_; }
    int64_t pixelWidth() const { return pixelWidth_; }
    int64_t pixelHeight() const { return pixelHeight_; }
    // Never empty.
    const std::vector<DisplayMode>& modes() const { return modes_; }

    // "1512x982@3024x1964".
    std::string id() const;
    // "1512 × 982".
    std::string title() const;
    bool isHiDPI() const { return width_ < pixelWidth_ || height_ < pixelHeight_; }
    // Some mode is a More Space mode.
    bool isExtendedScaling() const;

    // Some mode has the given mode's id; false for none.
    bool contains(const std::optional<DisplayMode>& mode) const;

    // The mode to switch to: the first one at the current rate (within 0.01 Hz)
    // whose variable-refresh and ProMotion facts equal the current mode's, else
    // the first one at that rate, else the first (fastest) mode.
    DisplayMode preferredMode(const std::optional<DisplayMode>& current) const;

    friend bool operator==(const ResolutionGroup&, const ResolutionGroup&) = default;

private:
    ResolutionGroup() = default;

    int64_t width_ = 0;
    int64_t height_ = 0;
    int64_t pixelWidth_ = 0;
    int64_t pixelHeight_ = 0;
    std::vector<DisplayMode> modes_;
};

}  // namespace lumenta
