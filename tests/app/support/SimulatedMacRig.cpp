#include "tests/app/support/SimulatedMacRig.h"

#include "DisplayCore/Json/JsonReader.h"
#include "DisplayCore/Json/JsonWriter.h"
#include "DisplayCore/Persistence/JSONFile.h"

namespace lumenta::test {

std::filesystem::path SimulatedMacRig::shipped(const std::string& name) {
    return std::filesystem::path(LUMENTA_SOURCE_DIR) / "Platform/Simulated/machines" / name;
}

std::filesystem::path SimulatedMacRig::testData(const std::string& name) {
    return std::filesystem::path(LUMENTA_SOURCE_DIR) / "tests/data/machines" / name;
}

SimulatedMacRig::SimulatedMacRig(const std::filesystem::path& fixture, const Json& patch) {
    Json document = parseJson(JSONFile::readBytes(fixture));
    document.merge_patch(patch);
    mac = SimulatedMac::fromBytes(writeJson(document), SimulatedMac::Options{.statePath = folder_ / "state.json"});
    platform = mac->services();
}

}  // namespace lumenta::test
