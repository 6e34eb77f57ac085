/*
 * Assembles a diagnostic snapshot of the displays and converts it to and from JSON. make stamps
 * schema version 1, calls the clock once for the time and the operatingSystem callback once for
 * the system description, and takes the displays by value.
 */
#include "DisplayCore/Persistence/DiagnosticReport.h"

#include "DisplayCore/Json/JsonCoding.h"

namespace lumenta {

DiagnosticReport DiagnosticReport::make(std::vector<Display> displays, bool simulated,
                                        const std::function<Date()>& clock,
                                        const std::function<std::string()>& operatingSystem) {
    // New reports always carry schemaVersion 1; decoding accepts whatever number is stored,
    // without checking it.
    return DiagnosticReport{.schemaVersion = 1,
                            .generatedAt = clock(),
                            .operatingSystem = operatingSystem(),
                            .simulated = simulated,
                            .displays = std::move(displays)};
}

Json encodeJson(const DiagnosticReport& report) {
    return Json{{"schemaVersion", report.schemaVersion},
                {"generatedAt", encodeJson(report.generatedAt)},
                {"operatingSystem", report.operatingSystem},
                {"simulated", report.simulated},
                {"displays", encodeJsonArray(report.displays)}};
}

void decodeJson(const JsonReader& reader, DiagnosticReport& report) {
    report.schemaVersion = reader["schemaVersion"].int64();
    report.generatedAt = reader["generatedAt"].date();
    report.operatingSystem = reader["operatingSystem"].string();
    report.simulated = reader["simulated"].boolean();
    report.displays = reader["displays"].decodeArray<Display>();
}

}  // namespace lumenta
