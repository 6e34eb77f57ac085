#include "LumentaApp/MainWindow/FileToolsText.h"

#include <array>
#include <charconv>

namespace lumenta::FileToolsText {
namespace {

std::string fixed(double value, int precision) {
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, precision);
    return std::string(buffer.data(), result.ptr);
}

std::string general6(double value) {
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 6);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace

std::string timing(const EDID::DetailedTiming& timing) {
    // Frame totals in floating point: the codec's fields are small, and a zero
    // total gives infinity or NaN rather than a crash.
    const double total = static_cast<double>(timing.width + timing.horizontalBlanking) *
                         static_cast<double>(timing.height + timing.verticalBlanking);
    const double rate = static_cast<double>(timing.pixelClockHz) / total;
    std::string text = std::to_string(timing.width) + " × " + std::to_string(timing.height) + " · " + fixed(rate, 3) + " Hz";
    if (timing.interlaced) text += " · interlaced (encoded field timing)";
    return text;
}

std::string productCode(uint16_t code) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "0x0000";
    for (int index = 0; index < 4; ++index) text[5 - index] = kDigits[(code >> (4 * index)) & 0xF];
    return text;
}

std::string triple(const CubeLUT::RGB& value) {
    return general6(value.red) + ", " + general6(value.green) + ", " + general6(value.blue);
}

std::optional<double> channel(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // "+-1" and "++1" stay refused.
        if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace lumenta::FileToolsText
