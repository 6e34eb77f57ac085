#pragma once

#include "DisplayCore/Json/JsonFwd.h"
#include "DisplayCore/Support/Date.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumenta {

// A display this system turned off in software, remembered because it no
// longer shows up among the online displays.
struct DisconnectedDisplayRecord {
    // The display's stable id (Display::id).
    std::string displayID;
    // The system's display number when it was turned off.
    uint32_t systemID = 0;
    std::string name;
    bool isBuiltIn = false;
    Date disconnectedAt;
    // The boot session it was turned off in; absent when none was known.
    std::optional<std::string> bootSession;

    friend bool operator==(const DisconnectedDisplayRecord&, const DisconnectedDisplayRecord&) = default;
};

// "bootSession" is left out when absent; every other key is required on reading.
Json encodeJson(const DisconnectedDisplayRecord& record);
void decodeJson(const JsonReader& reader, DisconnectedDisplayRecord& record);

// The file is a bare array of records.
Json encodeJson(const std::vector<DisconnectedDisplayRecord>& records);
void decodeJson(const JsonReader& reader, std::vector<DisconnectedDisplayRecord>& records);

}  // namespace lumenta

template <>
struct std::hash<lumenta::DisconnectedDisplayRecord> {
    size_t operator()(const lumenta::DisconnectedDisplayRecord& record) const noexcept;
};
