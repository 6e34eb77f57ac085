#pragma once

#include "DisplayCore/Json/JsonFwd.h"
#include "Platform/PlatformServices.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "tests/support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace lumenta::test {

// The folder of the tests' machine fixtures, and of the shipped ones.
std::filesystem::path testMachine(const std::string& name);
std::filesystem::path shippedMachine(const std::string& name);

// A simulated Mac on a fixture (optionally changed by a JSON merge patch), its
// state file in a fresh folder, its clock in the test's hand and its journal kept.
class SimulatedMachine {
public:
    explicit SimulatedMachine(const std::filesystem::path& fixture, const Json& patch = Json::object());
    SimulatedMachine(const SimulatedMachine&) = delete;
    SimulatedMachine& operator=(const SimulatedMachine&) = delete;

    // Another process's view of the same machine: same fixture and state file.
    std::shared_ptr<SimulatedMac> sibling() const;

    void advance(int64_t milliseconds) { *clock_ += milliseconds; }
    // A pause between polls that moves the clock 50 ms and counts itself.
    std::function<void()> pause();
    int pauses() const { return *pauses_; }

    const std::filesystem::path& statePath() const { return statePath_; }

    std::shared_ptr<SimulatedMac> mac;
    PlatformServices platform;

private:
    TempFolder folder_;
    std::filesystem::path statePath_;
    std::string fixtureBytes_;
    std::shared_ptr<int64_t> clock_ = std::make_shared<int64_t>(1'000'000);
    std::shared_ptr<int> pauses_ = std::make_shared<int>(0);
};

}  // namespace lumenta::test
