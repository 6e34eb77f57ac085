#include "tests/app/support/SimulatedDesk.h"

namespace lumenta::test {

SimulatedDesk::SimulatedDesk(const std::string& fixture) {
    std::filesystem::path path = std::filesystem::path(LUMENTA_SOURCE_DIR) / "Platform/Simulated/machines" / fixture;
    if (!std::filesystem::exists(path)) path = std::filesystem::path(LUMENTA_SOURCE_DIR) / "tests/data/machines" / fixture;
    auto clock = clock_;
    mac = SimulatedMac::fromFile(path, {.statePath = folder_ / "state.json", .clock = [clock] { return *clock; }});
    platform = mac->services();
}

}  // namespace lumenta::test
