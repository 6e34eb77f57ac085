#pragma once

#include "DisplayCore/Json/JsonFwd.h"
#include "Platform/PlatformServices.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "tests/support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace lumenta::test {

// A simulated Mac for the app's tests: a machine fixture, optionally changed by
// a JSON merge patch, with its state file in a fresh folder.
class SimulatedMacRig {
    // First, so the state file's folder outlives the machine.
    TempFolder folder_;

public:
    // A fixture of Platform/Simulated/machines ("desk.json") or tests/data/machines.
    static std::filesystem::path shipped(const std::string& name);
    static std::filesystem::path testData(const std::string& name);

    explicit SimulatedMacRig(const std::filesystem::path& fixture, const Json& patch = Json::object());
    SimulatedMacRig(const SimulatedMacRig&) = delete;
    SimulatedMacRig& operator=(const SimulatedMacRig&) = delete;

    std::shared_ptr<SimulatedMac> mac;
    PlatformServices platform;
};

}  // namespace lumenta::test
