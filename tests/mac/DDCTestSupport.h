#pragma once

#include "DisplayCore/Json/JsonFwd.h"
#include "tests/mac/SimulatedMachine.h"
#include "tests/support/TempFolder.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumenta::test {

// The displays of the shipped desk machine: the built-in panel (1), the Dell
// with DDC/CI (2) and the HP without it (3).
inline constexpr const char* kBuiltInUUID = "37D8832A-2D66-02CA-B9F7-8F30A301B230";
inline constexpr const char* kDellUUID = "9C5E0B11-4F0A-4B5A-8D47-2B3C1E6A7F10";
inline constexpr const char* kHPUUID = "E3A1C6D2-7B84-4C09-9F2E-5D6B8A0C1E47";

// The desk machine's fixture, to change before use.
Json deskFixture();
// A simulated Mac on a fixture given as JSON.
std::unique_ptr<SimulatedMachine> machineFrom(const Json& fixture);
// The desk machine with an edit of its fixture.
std::unique_ptr<SimulatedMachine> deskWith(const std::function<void(Json&)>& edit);

// A pause that only records how long it was asked to last. Thread-safe.
class SleepLog {
public:
    std::function<void(int64_t)> sleeper();
    std::vector<int64_t> sleeps() const;

private:
    struct Shared {
        std::mutex mutex;
        std::vector<int64_t> sleeps;
    };
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

// The fake external tool with a script of its own in a fresh folder. Making one
// points FAKE_M1DDC_SCRIPT at its script (set it before any request runs).
class FakeTool {
public:
    FakeTool();
    FakeTool(const FakeTool&) = delete;
    FakeTool& operator=(const FakeTool&) = delete;

    // The fake tool's program.
    static std::filesystem::path executable();

    // Writes the script; "log" and "state" point into this folder.
    void script(Json document);
    // A rule: the arguments ("*" for any one), then what the run does.
    void rule(const std::vector<std::string>& arguments, const Json& outcome);
    // The arguments of every run so far, in order.
    std::vector<std::vector<std::string>> runs() const;
    // The log's lines as written (runs as JSON arrays, TERM for a terminate signal).
    std::vector<std::string> logLines() const;
    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    TempFolder folder_;
    Json script_ = Json::object();
};

}  // namespace lumenta::test
