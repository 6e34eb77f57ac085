#pragma once

#include "DisplayCore/Json/JsonFwd.h"
#include "Platform/PlatformServices.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "tests/support/TempFolder.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace lumenta::test {

// A simulated Mac for the app's tests: a machine fixture, its state file in a
// fresh folder and a clock (milliseconds) that only the test moves.
class SimulatedDesk {
public:
    // `fixture` names a file of Platform/Simulated/machines or tests/data/machines;
    // `patch` is merged into it (a JSON merge patch).
    explicit SimulatedDesk(const std::string& fixture, const Json& patch);
    // On the system clock, watching the state file as the app's Mac does, so that
    // other processes and delayed changes reach the reconfiguration callbacks.
    struct Live {};
    SimulatedDesk(const std::string& fixture, const Json& patch, Live);
    explicit SimulatedDesk(const std::string& fixture);

    // Moves the test's clock (nothing on a live desk).
    void advance(int64_t milliseconds) { *clock_ += milliseconds; }
    std::filesystem::path fixturePath() const { return folder_ / "machine.json"; }
    std::filesystem::path statePath() const { return folder_ / "state.json"; }
    std::shared_ptr<SimulatedMac> mac;
    PlatformServices platform;

private:
    void open(const std::string& fixture, const Json& patch, bool live);

    TempFolder folder_;
    std::shared_ptr<int64_t> clock_ = std::make_shared<int64_t>(1'000'000);
};

}  // namespace lumenta::test
