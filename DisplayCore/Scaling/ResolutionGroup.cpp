/*
 * Groups a display's modes into tiles keyed by logical and pixel size. groups buckets the modes by
 * a text key in first-seen order, sorts each bucket with comesBefore, then orders the groups by
 * size, largest first. The remaining methods read a finished group. preferredMode relies on that
 * inner order, so its "first" matches are the fastest modes.
 */
#include "DisplayCore/Scaling/ResolutionGroup.h"

#include "DisplayCore/Scaling/ExtendedScaling.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace lumenta {

namespace {

// The pixel size is part of the key, so a 1x mode and a HiDPI mode with the same logical size fall
// into different groups. The same text serves as id().
std::string sizeKey(int64_t width, int64_t height, int64_t pixelWidth, int64_t pixelHeight) {
    return std::to_string(width) + "x" + std::to_string(height) + "@" + std::to_string(pixelWidth) + "x" +
           std::to_string(pixelHeight);
}

// Strict weak order of the modes inside a group: higher rate first (a NaN
// rate after every number), fixed before variable refresh, deeper colour first.
bool comesBefore(const DisplayMode& a, const DisplayMode& b) {
    const bool aNaN = std::isnan(a.refreshRate);
    const bool bNaN = std::isnan(b.refreshRate);
    // When exactly one rate is NaN, the number comes first. Two NaNs fall through to the later
    // tests, which keeps the order strict and weak.
    if (aNaN != bNaN) return bNaN;
    if (!aNaN && a.refreshRate != b.refreshRate) return a.refreshRate > b.refreshRate;
    const bool aVariable = a.isVariableRefresh.value_or(false);
    const bool bVariable = b.isVariableRefresh.value_or(false);
    if (aVariable != bVariable) return bVariable;
    return a.bitsPerComponent.value_or(0) > b.bitsPerComponent.value_or(0);
}

constexpr double kRateTolerance = 0.01;

}  // namespace

std::vector<ResolutionGroup> ResolutionGroup::groups(const std::vector<DisplayMode>& modes) {
    std::vector<ResolutionGroup> result;
    std::map<std::string, size_t> indexByKey;
    for (const auto& mode : modes) {
        const std::string key = sizeKey(mode.width, mode.height, mode.pixelWidth, mode.pixelHeight);
        // try_emplace stores the next index only for a new key; either way, found->second is the
        // index of the key's group.
        const auto [found, added] = indexByKey.try_emplace(key, result.size());
        if (added) {
            ResolutionGroup group;
            group.width_ = mode.width;
            group.height_ = mode.height;
            group.pixelWidth_ = mode.pixelWidth;
            group.pixelHeight_ = mode.pixelHeight;
            result.push_back(std::move(group));
        }
        // Indexes stay valid even when push_back reallocates result, unlike pointers or
        // references.
        result[found->second].modes_.push_back(mode);
    }
    // stable_sort keeps the given order among modes that compare equal.
    for (auto& group : result) std::stable_sort(group.modes_.begin(), group.modes_.end(), comesBefore);
    // std::sort is not stable, but the four compared fields are exactly the grouping key. No two
    // groups tie, so the order is fully determined.
    std::sort(result.begin(), result.end(), [](const ResolutionGroup& a, const ResolutionGroup& b) {
        if (a.width_ != b.width_) return a.width_ > b.width_;
        if (a.height_ != b.height_) return a.height_ > b.height_;
        if (a.pixelWidth_ != b.pixelWidth_) return a.pixelWidth_ > b.pixelWidth_;
        return a.pixelHeight_ > b.pixelHeight_;
    });
    return result;
}

std::string ResolutionGroup::id() const { return sizeKey(width_, height_, pixelWidth_, pixelHeight_); }

std::string ResolutionGroup::title() const { return std::to_string(width_) + " × " + std::to_string(height_); }

bool ResolutionGroup::isExtendedScaling() const {
    return std::any_of(modes_.begin(), modes_.end(),
                       [](const DisplayMode& mode) { return lumenta::isExtendedScaling(mode); });
}

bool ResolutionGroup::contains(const std::optional<DisplayMode>& mode) const {
    if (!mode) return false;
    return std::any_of(modes_.begin(), modes_.end(), [&](const DisplayMode& own) { return own.id == mode->id; });
}

DisplayMode ResolutionGroup::preferredMode(const std::optional<DisplayMode>& current) const {
    // modes_ is never empty, because a group is created only together with its first mode.
    if (!current) return modes_.front();
    const DisplayMode* firstAtRate = nullptr;
    for (const auto& mode : modes_) {
        // A NaN on either side never counts as the same rate.
        if (!(std::fabs(mode.refreshRate - current->refreshRate) < kRateTolerance)) continue;
        // These are optional comparisons: an absent value equals only another absent value.
        if (mode.isVariableRefresh == current->isVariableRefresh && mode.isProMotion == current->isProMotion) {
            return mode;
        }
        if (!firstAtRate) firstAtRate = &mode;
    }
    return firstAtRate ? *firstAtRate : modes_.front();
}

}  // namespace lumenta
