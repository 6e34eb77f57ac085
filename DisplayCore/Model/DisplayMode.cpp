#include "DisplayCore/Model/DisplayMode.h"

#include "DisplayCore/Json/JsonCoding.h"

#include <charconv>
#include <cmath>

namespace lumenta {

namespace {

constexpr double kRateTolerance = 0.01;

bool ratesMatch(double a, double b) {
    // A NaN on either side makes the difference NaN, which is never below the tolerance.
    return std::fabs(a - b) < kRateTolerance;
}

template <class T>
bool factsMatch(const std::optional<T>& a, const std::optional<T>& b) {
    return !a || !b || *a == *b;
}

std::string bitsSuffix(int64_t bits) { return " · " + std::to_string(bits) + "-bit"; }

}  // namespace

std::string formatRefreshRate(double rate, std::string_view decimalSeparator) {
    if (std::isnan(rate)) return "NaN";
    if (std::isinf(rate)) return rate > 0 ? "∞" : "-∞";
    char buffer[400];  // enough for any finite double in fixed notation
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, rate, std::chars_format::fixed, 2);
    std::string text(buffer, result.ptr);
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    if (text == "-0") text = "0";
    const auto point = text.find('.');
    if (point != std::string::npos) text.replace(point, 1, decimalSeparator);
    return text;
}

DisplayMode DisplayMode::transposed() const {
    DisplayMode mode = *this;
    std::swap(mode.width, mode.height);
    std::swap(mode.pixelWidth, mode.pixelHeight);
    return mode;
}

bool DisplayMode::matches(const DisplayMode& other) const {
    if (width != other.width || height != other.height || pixelWidth != other.pixelWidth ||
        pixelHeight != other.pixelHeight) {
        return false;
    }
    if (!ratesMatch(refreshRate, other.refreshRate)) return false;
    if (!factsMatch(isVariableRefresh, other.isVariableRefresh)) return false;
    if (!factsMatch(isProMotion, other.isProMotion)) return false;
    if (!factsMatch(bitsPerComponent, other.bitsPerComponent)) return false;
    if (minimumRefreshRate && other.minimumRefreshRate &&
        !ratesMatch(*minimumRefreshRate, *other.minimumRefreshRate)) {
        return false;
    }
    return true;
}

std::optional<DisplayMode> DisplayMode::resolve(const DisplayMode& stored, const std::vector<DisplayMode>& modes) {
    for (const auto& mode : modes) {
        if (mode.id == stored.id && mode.matches(stored)) return mode;
    }
    for (const auto& mode : modes) {
        if (mode.matches(stored)) return mode;
    }
    const DisplayMode rotated = stored.transposed();
    for (const auto& mode : modes) {
        if (mode.matches(rotated)) return mode;
    }
    return std::nullopt;
}

std::string DisplayMode::refreshTitle(std::string_view decimalSeparator) const {
    const std::string rate = formatRefreshRate(refreshRate, decimalSeparator);
    if (isProMotion.value_or(false)) return "ProMotion (up to " + rate + " Hz)";
    if (isVariableRefresh.value_or(false)) {
        if (minimumRefreshRate) {
            return formatRefreshRate(*minimumRefreshRate, decimalSeparator) + "–" + rate + " Hz VRR";
        }
        return "Up to " + rate + " Hz VRR";
    }
    if (refreshRate > 0) return rate + " Hz";
    return "Default rate";
}

std::string DisplayMode::title(std::string_view decimalSeparator) const {
    std::string text = std::to_string(width) + " × " + std::to_string(height);
    if (isHiDPI()) text += " · HiDPI";
    text += " · " + refreshTitle(decimalSeparator);
    if (bitsPerComponent) text += bitsSuffix(*bitsPerComponent);
    return text;
}

std::map<std::string, std::string> DisplayMode::shortRefreshLabels(const std::vector<DisplayMode>& modes,
                                                                   std::string_view decimalSeparator) {
    std::optional<int64_t> firstDepth;
    bool showDepths = false;
    for (const auto& mode : modes) {
        if (!mode.bitsPerComponent) continue;
        if (!firstDepth) firstDepth = mode.bitsPerComponent;
        else if (*firstDepth != *mode.bitsPerComponent) showDepths = true;
    }

    std::map<std::string, std::string> labels;
    for (const auto& mode : modes) {
        if (labels.count(mode.id) != 0) continue;  // the first mode with an id wins
        const std::string rate = formatRefreshRate(mode.refreshRate, decimalSeparator);
        std::string label;
        if (mode.isProMotion.value_or(false)) {
            label = "ProMotion";
        } else if (mode.isVariableRefresh.value_or(false)) {
            label = mode.minimumRefreshRate
                        ? formatRefreshRate(*mode.minimumRefreshRate, decimalSeparator) + "–" + rate + " Hz VRR"
                        : rate + " Hz VRR";
        } else if (mode.refreshRate > 0) {
            label = rate + " Hz";
        } else {
            label = "Default";
        }
        if (showDepths && mode.bitsPerComponent) label += bitsSuffix(*mode.bitsPerComponent);
        labels.emplace(mode.id, std::move(label));
    }
    return labels;
}

Json encodeJson(const DisplayMode& mode) {
    Json object{{"id", mode.id},
                {"width", mode.width},
                {"height", mode.height},
                {"pixelWidth", mode.pixelWidth},
                {"pixelHeight", mode.pixelHeight},
                {"refreshRate", mode.refreshRate}};
    if (mode.minimumRefreshRate) object["minimumRefreshRate"] = *mode.minimumRefreshRate;
    if (mode.isVariableRefresh) object["isVariableRefresh"] = *mode.isVariableRefresh;
    if (mode.isProMotion) object["isProMotion"] = *mode.isProMotion;
    if (mode.bitsPerComponent) object["bitsPerComponent"] = *mode.bitsPerComponent;
    return object;
}

void decodeJson(const JsonReader& reader, DisplayMode& mode) {
    mode.id = reader["id"].string();
    mode.width = reader["width"].int64();
    mode.height = reader["height"].int64();
    mode.pixelWidth = reader["pixelWidth"].int64();
    mode.pixelHeight = reader["pixelHeight"].int64();
    mode.refreshRate = reader["refreshRate"].number();
    mode.minimumRefreshRate = reader.decodeOptional<double>("minimumRefreshRate");
    mode.isVariableRefresh = reader.decodeOptional<bool>("isVariableRefresh");
    mode.isProMotion = reader.decodeOptional<bool>("isProMotion");
    mode.bitsPerComponent = reader.decodeOptional<int64_t>("bitsPerComponent");
}

}  // namespace lumenta
