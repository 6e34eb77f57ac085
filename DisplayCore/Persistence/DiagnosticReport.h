#pragma once

#include "DisplayCore/Json/JsonFwd.h"
#include "DisplayCore/Model/Display.h"
#include "DisplayCore/Support/Date.h"
#include "DisplayCore/Support/OperatingSystem.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace lumenta {

// A read-only snapshot of the displays: the diagnostics export of the app and
// the report panelscope prints.
struct DiagnosticReport {
    int64_t schemaVersion = 1;
    Date generatedAt;
    std::string operatingSystem;
    // The displays come from the simulated backend.
    bool simulated = false;
    // In discovery order.
    std::vector<Display> displays;

    friend bool operator==(const DiagnosticReport&, const DiagnosticReport&) = default;

    // A report made now, on this system. The clock and the version text are
    // injected for tests.
    static DiagnosticReport make(
        std::vector<Display> displays, bool simulated, const std::function<Date()>& clock = currentDate,
        const std::function<std::string()>& operatingSystem = [] { return operatingSystemVersion(); });
};

// Keys "displays", "generatedAt", "operatingSystem", "schemaVersion",
// "simulated"; all five are required on reading.
Json encodeJson(const DiagnosticReport& report);
void decodeJson(const JsonReader& reader, DiagnosticReport& report);

}  // namespace lumenta
