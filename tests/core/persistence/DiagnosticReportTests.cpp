/*
 * Checks DiagnosticReport. make builds a report from a list of displays and a simulated flag, and
 * takes the time and the system description from injected functions. Without them it uses
 * currentDate and operatingSystemVersion. The golden test fixes the file bytes, and the round-trip
 * test shows that decoding requires every top-level key.
 */
#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Persistence/DiagnosticReport.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "DisplayCore/Support/OperatingSystem.h"

#include <gtest/gtest.h>

namespace lumenta {
namespace {

using std::chrono::microseconds;
using std::chrono::seconds;

// 2024-05-01T09:30:00.750Z; the fraction is dropped when written.
const Date kNow = Date{seconds(1714555800)} + microseconds(750'000);

// A fixed time and a fixed system string keep the written bytes independent of the machine running
// the test.
DiagnosticReport fixedReport(std::vector<Display> displays, bool simulated) {
    return DiagnosticReport::make(std::move(displays), simulated, [] { return kNow; },
                                  [] { return std::string("Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64"); });
}

// make fills in schemaVersion 1, and generatedAt is written as whole seconds with a Z suffix.
TEST(DiagnosticReport, GoldenBytes) {
    EXPECT_EQ(JSONFile::encode(fixedReport({}, true)), R"({
  "displays" : [

  ],
  "generatedAt" : "2024-05-01T09:30:00Z",
  "operatingSystem" : "Debian GNU/Linux 12 (bookworm), kernel 6.1.0-18-amd64",
  "schemaVersion" : 1,
  "simulated" : true
})");
}

// The time can only be bounded, so it is checked to lie between two readings taken around the
// call.
TEST(DiagnosticReport, MadeWithoutInjectionUsesTheClockAndThisSystem) {
    const Date before = currentDate();
    const DiagnosticReport report = DiagnosticReport::make({}, false);
    const Date after = currentDate();
    EXPECT_EQ(report.schemaVersion, 1);
    EXPECT_LE(before, report.generatedAt);
    EXPECT_LE(report.generatedAt, after);
    EXPECT_EQ(report.operatingSystem, operatingSystemVersion());
    EXPECT_FALSE(report.simulated);
}

TEST(DiagnosticReport, DecodesWhatItWritesAndRequiresEveryKey) {
    DiagnosticReport report = fixedReport(
        {Display{.id = "A", .systemID = 1, .name = "Studio/Display"}, Display{.id = "B", .systemID = 2}}, false);
    // The fraction of a second is cleared first, since the written date keeps whole seconds only
    // and the decoded report could not equal the original otherwise.
    report.generatedAt = Date{seconds(1714555800)};
    const Json encoded = encodeJson(report);
    EXPECT_EQ(JsonReader(encoded).decode<DiagnosticReport>(), report);

    for (const char* key : {"displays", "generatedAt", "operatingSystem", "schemaVersion", "simulated"}) {
        SCOPED_TRACE(key);
        Json damaged = encoded;
        damaged.erase(key);
        EXPECT_THROW((void)JsonReader(damaged).decode<DiagnosticReport>(), JsonDecodingError);
    }
}

}  // namespace
}  // namespace lumenta
