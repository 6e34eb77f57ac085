#include "DisplayCore/Codecs/GammaTable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace lumenta {

namespace {

// Largest entry of a channel, skipping NaN; none when the channel is empty or
// holds only NaN.
std::optional<float> channelMaximum(const std::vector<float>& channel) {
    std::optional<float> best;
    for (float value : channel) {
        if (!std::isnan(value) && (!best || value > *best)) best = value;
    }
    return best;
}

std::vector<float> dimChannel(const std::vector<float>& channel, float level, float gamma, bool lift) {
    std::vector<float> result(channel.size());
    const float top = channelMaximum(channel).value_or(0.0f);
    const bool scaleToPeak = lift && top > 0;
    for (size_t i = 0; i < channel.size(); ++i) {
        const float entry = channel[i];
        // NaN passes through every step below unchanged (it fails "<= 0" and
        // the arithmetic keeps it), and the final cap keeps it explicitly, so
        // issue() rejects the result. An infinite peak turns the lifted
        // entries into NaN for the same reason.
        float s = entry <= 0 ? 0.0f : entry;
        if (scaleToPeak) s = top * std::pow(s / top, gamma);
        const float scaled = s * level;
        result[i] = std::isnan(scaled) ? scaled : std::min(scaled, 1.0f);
    }
    return result;
}

}  // namespace

const GammaTable& GammaTable::linear() {
    static const GammaTable table = [] {
        std::vector<float> ramp;
        ramp.reserve(size);
        for (int64_t i = 0; i < size; ++i) ramp.push_back(static_cast<float>(i) / 255.0f);
        return GammaTable{.red = ramp, .green = ramp, .blue = ramp};
    }();
    return table;
}

float GammaTable::peak() const {
    // An empty channel (or one holding only NaN) counts as 0.
    return std::max({channelMaximum(red).value_or(0.0f), channelMaximum(green).value_or(0.0f),
                     channelMaximum(blue).value_or(0.0f)});
}

std::optional<GammaTable::Issue> GammaTable::issue(const std::vector<float>& red, const std::vector<float>& green,
                                                   const std::vector<float>& blue) {
    const std::vector<float>* channels[] = {&red, &green, &blue};
    for (const auto* channel : channels) {
        if (channel->size() != static_cast<size_t>(size)) return Issue::wrongSize;
    }
    for (const auto* channel : channels) {
        for (float value : *channel) {
            if (!std::isfinite(value)) return Issue::nonFinite;
        }
    }
    // All entries are finite here and every channel has entries.
    float top = -std::numeric_limits<float>::infinity();
    for (const auto* channel : channels) top = std::max(top, channelMaximum(*channel).value_or(top));
    if (top <= 0) return Issue::allBlack;
    if (top > peakLimit) return Issue::excessivePeak;
    return std::nullopt;
}

GammaTable GammaTable::baseline(std::vector<float> red, std::vector<float> green, std::vector<float> blue) {
    if (issue(red, green, blue)) return linear();
    return GammaTable{.red = std::move(red), .green = std::move(green), .blue = std::move(blue)};
}

GammaTable GammaTable::dimmed(const GammaTable& table, double brightness, double gammaAssist) {
    // A level that is NaN or infinite is no usable level: leave the table as it is.
    if (!std::isfinite(brightness) || brightness >= 1) return table;
    const double level = brightness <= minimumBrightness ? minimumBrightness : brightness;
    // An assist that is NaN or infinite means no assist; otherwise 0 … 4.
    const double assist = std::isfinite(gammaAssist) ? std::clamp(gammaAssist, 0.0, 4.0) : 0.0;
    // level is in [0.05, 1) and assist in [0, 4], so the exponent is in (0.2, 1]
    // and both narrow to float without loss of range.
    const float gamma = static_cast<float>(1.0 / ((1.0 - level) * assist + 1.0));
    const float level32 = static_cast<float>(level);
    const bool lift = assist > 0;
    return GammaTable{.red = dimChannel(table.red, level32, gamma, lift),
                      .green = dimChannel(table.green, level32, gamma, lift),
                      .blue = dimChannel(table.blue, level32, gamma, lift)};
}

bool GammaTable::matches(const GammaTable& other, float tolerance) const {
    const std::pair<const std::vector<float>*, const std::vector<float>*> pairs[] = {
        {&red, &other.red}, {&green, &other.green}, {&blue, &other.blue}};
    for (const auto& [mine, theirs] : pairs) {
        if (mine->size() != theirs->size()) return false;
        for (size_t i = 0; i < mine->size(); ++i) {
            const float a = (*mine)[i];
            const float b = (*theirs)[i];
            if (!std::isfinite(a) || !std::isfinite(b)) return false;
            // Written negated so a NaN difference or tolerance fails.
            if (!(std::fabs(a - b) <= tolerance)) return false;
        }
    }
    return true;
}

}  // namespace lumenta
