/*
 * Maps HDR status values to their stored names and back, and uses those names as the JSON form.
 */
#include "DisplayCore/Model/HDRStatus.h"

#include "DisplayCore/Json/JsonCoding.h"

namespace lumenta {

std::string_view rawValue(HDRStatus status) {
    switch (status) {
        case HDRStatus::unsupported: return "unsupported";
        case HDRStatus::off: return "off";
        case HDRStatus::on: return "on";
    }
    // Reached only for a value outside the three enumerators; such a value maps to "unsupported".
    return "unsupported";
}

std::optional<HDRStatus> hdrStatusFromRawValue(std::string_view raw) {
    // Each status is tried in turn, so a name must match exactly, case included.
    for (const auto status : {HDRStatus::unsupported, HDRStatus::off, HDRStatus::on}) {
        if (rawValue(status) == raw) return status;
    }
    return std::nullopt;
}

Json encodeJson(HDRStatus status) { return std::string(rawValue(status)); }

void decodeJson(const JsonReader& reader, HDRStatus& status) {
    const auto decoded = hdrStatusFromRawValue(reader.string());
    if (!decoded) reader.fail("is not one of \"unsupported\", \"off\", \"on\"");
    status = *decoded;
}

}  // namespace lumenta
