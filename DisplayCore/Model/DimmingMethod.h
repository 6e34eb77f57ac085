#pragma once

#include "DisplayCore/Json/JsonFwd.h"

#include <array>
#include <optional>
#include <string_view>

namespace lumenta {

// How software dimming darkens a screen: a dark overlay window, or scaled colour tables.
enum class DimmingMethod { overlay, colorTable };

// The order of every picker that offers the choice.
inline constexpr std::array<DimmingMethod, 2> kAllDimmingMethods{DimmingMethod::overlay, DimmingMethod::colorTable};

// "overlay", "colorTable".
std::string_view rawValue(DimmingMethod method);
std::optional<DimmingMethod> dimmingMethodFromRawValue(std::string_view raw);

Json encodeJson(DimmingMethod method);
void decodeJson(const JsonReader& reader, DimmingMethod& method);

}  // namespace lumenta
