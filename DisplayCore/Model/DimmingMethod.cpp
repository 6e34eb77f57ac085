/*
 * Converts DimmingMethod to and from its raw strings, and through them to and from JSON. Decoding
 * searches kAllDimmingMethods for the string rawValue gives, so each name must appear in both.
 */
#include "DisplayCore/Model/DimmingMethod.h"

#include "DisplayCore/Json/JsonCoding.h"

namespace lumenta {

std::string_view rawValue(DimmingMethod method) {
    // Every value other than colorTable maps to "overlay".
    return method == DimmingMethod::colorTable ? "colorTable" : "overlay";
}

std::optional<DimmingMethod> dimmingMethodFromRawValue(std::string_view raw) {
    for (const auto method : kAllDimmingMethods) {
        if (rawValue(method) == raw) return method;
    }
    return std::nullopt;
}

Json encodeJson(DimmingMethod method) { return std::string(rawValue(method)); }

void decodeJson(const JsonReader& reader, DimmingMethod& method) {
    const auto decoded = dimmingMethodFromRawValue(reader.string());
    // An unknown string fails with the reader's path, e.g. "The value at … is not one of …".
    if (!decoded) reader.fail("is not one of \"overlay\", \"colorTable\"");
    method = *decoded;
}

}  // namespace lumenta
