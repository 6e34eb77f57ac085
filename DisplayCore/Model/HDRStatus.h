/*
 * Declares the three-state HDR status of a display, its two tests, and its string and JSON forms.
 */
#pragma once

#include "DisplayCore/Json/JsonFwd.h"

#include <optional>
#include <string_view>

namespace lumenta {

enum class HDRStatus { unsupported, off, on };

// Off and on both count as supported; only on counts as enabled.
inline bool isSupported(HDRStatus status) { return status != HDRStatus::unsupported; }
inline bool isEnabled(HDRStatus status) { return status == HDRStatus::on; }

// "unsupported", "off", "on".
std::string_view rawValue(HDRStatus status);
std::optional<HDRStatus> hdrStatusFromRawValue(std::string_view raw);

Json encodeJson(HDRStatus status);
void decodeJson(const JsonReader& reader, HDRStatus& status);

}  // namespace lumenta
