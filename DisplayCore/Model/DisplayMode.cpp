/*
 * Compares, resolves, turns and labels display modes, and moves them to and from JSON. matches
 * requires equal sizes, rates within a hundredth of a hertz, and agreement on optional facts only
 * where both sides report them. resolve uses matches to find a stored mode among a display's
 * current modes. Every label goes through formatRefreshRate, which rounds with twoDigits and then
 * swaps in the locale's separator.
 */
#include "DisplayCore/Model/DisplayMode.h"

#include "DisplayCore/Json/JsonCoding.h"

#include <charconv>
#include <cmath>

namespace lumenta {

namespace {

// Rates closer than this count as equal: 59.94 and 59.9401 match, 59.94 and 60 do not.
constexpr double kRateTolerance = 0.01;

bool ratesMatch(double a, double b) {
    // A NaN on either side makes the difference NaN, which is never below the tolerance.
    return std::fabs(a - b) < kRateTolerance;
}

// An optional fact rules out a match only when both sides know it and disagree.
template <class T>
bool factsMatch(const std::optional<T>& a, const std::optional<T>& b) {
    return !a || !b || *a == *b;
}

std::string bitsSuffix(int64_t bits) { return " · " + std::to_string(bits) + "-bit"; }

// The rate with at most two fraction digits: the shortest decimal that reads
// back as the same double, rounded in decimal with ties to even (59.125 →
// 59.12, 47.955 → 47.96), trailing zeros and a bare point dropped.
std::string twoDigits(double rate) {
    char buffer[400];  // enough for any finite double in fixed notation
    // Formatting the magnitude keeps the digit logic free of a sign, which is put back at the end;
    // fixed format without a precision gives the shortest digits that round-trip.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(rate), std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    const size_t point = text.find('.');
    if (point != std::string::npos && text.size() - point - 1 > 2) {
        const std::string rest = text.substr(point + 3);
        text.resize(point + 3);
        const char first = rest.front();
        // beyondHalf is true when any later dropped digit is nonzero, so a first dropped 5 means
        // more than one half.
        const bool beyondHalf = rest.find_first_not_of('0', 1) != std::string::npos;
        // With exactly one half dropped, the value rounds up only from an odd last digit: "59.125"
        // stays 59.12, "47.955" becomes 47.96.
        const bool lastOdd = ((text.back() - '0') % 2) != 0;
        if (first > '5' || (first == '5' && (beyondHalf || lastOdd))) {
            // Add one in the last place, carrying leftwards.
            size_t i = text.size();
            while (i > 0) {
                --i;
                if (text[i] == '.') continue;
                // A 9 becomes 0 and the carry moves left past the point; a carry out of the first
                // digit prepends a 1, so "9.995" becomes "10.00".
                if (text[i] == '9') {
                    text[i] = '0';
                    if (i == 0) text.insert(text.begin(), '1');
                    continue;
                }
                ++text[i];
                break;
            }
        }
    }
    // Zeros are stripped only when a point is present, so "60" keeps its zero while "10.00"
    // becomes "10".
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    // The sign returns only for a nonzero result: -0.001 prints "0", not "-0".
    if (rate < 0 && text != "0") text.insert(text.begin(), '-');
    return text;
}

}  // namespace

std::string formatRefreshRate(double rate, std::string_view decimalSeparator) {
    // NaN and infinities are handled here because twoDigits relies on a finite value fitting its
    // buffer.
    if (std::isnan(rate)) return "NaN";
    if (std::isinf(rate)) return rate > 0 ? "∞" : "-∞";
    std::string text = twoDigits(rate);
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

DisplayMode DisplayMode::turned(double fromDegrees, double toDegrees) const {
    // Angles are whole degrees; anything not finite turns nothing.
    const double turn = std::fmod(std::fabs(std::round(toDegrees) - std::round(fromDegrees)), 180.0);
    // Only turns of 90 or 270 degrees leave 90 after the fmod: 0 → 270 gives 270 mod 180 = 90 and
    // transposes, while 90 → 270 gives 0 and does not.
    return std::fabs(turn - 90) < 0.5 ? transposed() : *this;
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
    // There are three passes, from strongest to weakest: the same id and a match, then any match,
    // then a match of the transposed stored mode. In each pass the first fitting element of modes
    // wins.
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
    // ProMotion outranks variable refresh, which outranks a plain rate; a rate of 0 or less gives
    // "Default rate".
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
    // A 1512 × 982 mode on 3024 × 1964 pixels at 60 Hz and 8 bits gives "1512 × 982 · HiDPI · 60
    // Hz · 8-bit".
    std::string text = std::to_string(width) + " × " + std::to_string(height);
    if (isHiDPI()) text += " · HiDPI";
    text += " · " + refreshTitle(decimalSeparator);
    if (bitsPerComponent) text += bitsSuffix(*bitsPerComponent);
    return text;
}

std::map<std::string, std::string> DisplayMode::shortRefreshLabels(const std::vector<DisplayMode>& modes,
                                                                   std::string_view decimalSeparator) {
    // Depths are shown only when the modes report at least two different bit depths; modes without
    // a depth take no part in this test.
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
    // Unknown facts are left out of the object, so decoding gives empty optionals again rather
    // than false or 0.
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
