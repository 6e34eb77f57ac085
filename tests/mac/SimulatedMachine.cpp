/*
 * Builds the simulated Mac a test runs against. The fixture is read, merged with the test's JSON
 * patch and kept as bytes, so every SimulatedMac made from those bytes sees the same machine, the
 * same state file and one shared clock.
 */
#include "tests/mac/SimulatedMachine.h"

#include "DisplayCore/Json/JsonWriter.h"
#include "DisplayCore/Persistence/JSONFile.h"

namespace lumenta::test {

std::filesystem::path testMachine(const std::string& name) {
    return std::filesystem::path(LUMENTA_SOURCE_DIR) / "tests/data/machines" / name;
}

std::filesystem::path shippedMachine(const std::string& name) {
    return std::filesystem::path(LUMENTA_SOURCE_DIR) / "Platform/Simulated/machines" / name;
}

// statePath_ is built from folder_, which the header declares first, so the temporary folder is
// constructed before its path is taken.
SimulatedMachine::SimulatedMachine(const std::filesystem::path& fixture, const Json& patch)
    : statePath_(folder_ / "state.json") {
    Json document = parseJson(JSONFile::readBytes(fixture));
    document.merge_patch(patch);
    fixtureBytes_ = writeJson(document);
    mac = sibling();
    // The tests read what was called.
    mac->setJournalling(true);
    platform = mac->services();
}

std::shared_ptr<SimulatedMac> SimulatedMachine::sibling() const {
    // Copying the shared pointer into the lambda keeps the clock alive even for a SimulatedMac
    // that outlives this object.
    auto clock = clock_;
    return SimulatedMac::fromBytes(fixtureBytes_, SimulatedMac::Options{.statePath = statePath_,
                                                                        .clock = [clock] { return *clock; }});
}

std::function<void()> SimulatedMachine::pause() {
    // Both counters are captured by shared pointer, so the returned pause works after copies and
    // its effects show in advance() and pauses().
    auto clock = clock_;
    auto pauses = pauses_;
    return [clock, pauses] {
        *clock += 50;
        ++*pauses;
    };
}

}  // namespace lumenta::test
