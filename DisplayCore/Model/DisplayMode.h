#pragma once

#include "DisplayCore/Json/JsonFwd.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumenta {

// One mode a display can run in. Labels take the decimal separator of the
// user's locale; the default is ".".
struct DisplayMode {
    // The backend's identifier; More Space modes begin with "scaled:".
    std::string id;
    int64_t width = 0;
    int64_t height = 0;
    int64_t pixelWidth = 0;
    int64_t pixelHeight = 0;
    // Hertz; 0 means no rate was reported.
    double refreshRate = 0;
    // Facts only some backends supply; absent means unknown, not false.
    std::optional<double> minimumRefreshRate;
    std::optional<bool> isVariableRefresh;
    std::optional<bool> isProMotion;
    std::optional<int64_t> bitsPerComponent;

    friend bool operator==(const DisplayMode&, const DisplayMode&) = default;

    bool isHiDPI() const { return width < pixelWidth || height < pixelHeight; }
    // The mode as seen on a display rotated by 90 or 270 degrees.
    DisplayMode transposed() const;
    // The mode as seen once its display turns from one rotation to another (in
    // degrees): transposed when the turn is a quarter one, else the same.
    DisplayMode turned(double fromDegrees, double toDegrees) const;
    // Whether the two are the same mode, whatever their ids.
    bool matches(const DisplayMode& other) const;
    // The element of modes that stands for the stored mode, if any.
    static std::optional<DisplayMode> resolve(const DisplayMode& stored, const std::vector<DisplayMode>& modes);

    // "1512 × 982 · HiDPI · ProMotion (up to 120 Hz)".
    std::string title(std::string_view decimalSeparator = ".") const;
    // The refresh part of the title.
    std::string refreshTitle(std::string_view decimalSeparator = ".") const;
    // Mode id → short refresh label, for a refresh-rate picker.
    static std::map<std::string, std::string> shortRefreshLabels(const std::vector<DisplayMode>& modes,
                                                                 std::string_view decimalSeparator = ".");
};

// A rate with at most two fraction digits, rounded to the nearest, trailing
// zeros dropped, no grouping: 60 → "60", 59.94 → "59.94", 47.952 → "47.95".
std::string formatRefreshRate(double rate, std::string_view decimalSeparator = ".");

Json encodeJson(const DisplayMode& mode);
void decodeJson(const JsonReader& reader, DisplayMode& mode);

}  // namespace lumenta
