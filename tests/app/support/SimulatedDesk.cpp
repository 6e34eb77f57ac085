#include "tests/app/support/SimulatedDesk.h"

#include "DisplayCore/Json/JsonReader.h"
#include "DisplayCore/Json/JsonWriter.h"
#include "DisplayCore/Persistence/JSONFile.h"

#include <nlohmann/json.hpp>

namespace lumenta::test {

SimulatedDesk::SimulatedDesk(const std::string& fixture) : SimulatedDesk(fixture, Json::object()) {}

SimulatedDesk::SimulatedDesk(const std::string& fixture, const Json& patch) { open(fixture, patch, false); }

SimulatedDesk::SimulatedDesk(const std::string& fixture, const Json& patch, Live) { open(fixture, patch, true); }

void SimulatedDesk::open(const std::string& fixture, const Json& patch, bool live) {
    std::filesystem::path path = std::filesystem::path(LUMENTA_SOURCE_DIR) / "Platform/Simulated/machines" / fixture;
    if (!std::filesystem::exists(path)) path = std::filesystem::path(LUMENTA_SOURCE_DIR) / "tests/data/machines" / fixture;
    Json document = parseJson(JSONFile::readBytes(path));
    document.merge_patch(patch);
    // Kept as a file, so that another process (panelscope) can run on the same machine.
    JSONFile::writeBytes(writeJson(document), fixturePath());
    auto clock = clock_;
    mac = live ? SimulatedMac::fromFile(fixturePath(), {.statePath = statePath(), .watch = true})
               : SimulatedMac::fromFile(fixturePath(), {.statePath = statePath(), .clock = [clock] { return *clock; }});
    platform = mac->services();
}

}  // namespace lumenta::test
