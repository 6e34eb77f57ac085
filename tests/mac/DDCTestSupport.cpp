/*
 * Test helpers for the monitor-control tests: simulated Macs built from the shipped desk fixture
 * or an edited copy, a recorder of requested pauses, and FakeTool, which steers the fake-m1ddc
 * program through a JSON script file. FakeTool keeps the script, the tool's log and its state file
 * in its own folder and rewrites the whole script file on every change. The constructor sets
 * FAKE_M1DDC_SCRIPT for the whole process.
 */
#include "tests/mac/DDCTestSupport.h"

#include "DisplayCore/Json/JsonReader.h"
#include "DisplayCore/Json/JsonWriter.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "tests/support/TempFolder.h"

#include <cstdlib>
#include <sstream>

namespace lumenta::test {

Json deskFixture() { return parseJson(JSONFile::readBytes(shippedMachine("desk.json"))); }

std::unique_ptr<SimulatedMachine> machineFrom(const Json& fixture) {
    TempFolder folder;
    const auto path = folder / "machine.json";
    // The machine is built from a file, so the edited JSON is written out first.
    writeFileBytes(path, writeJson(fixture));
    return std::make_unique<SimulatedMachine>(path);
}

std::unique_ptr<SimulatedMachine> deskWith(const std::function<void(Json&)>& edit) {
    Json fixture = deskFixture();
    edit(fixture);
    return machineFrom(fixture);
}

std::function<void(int64_t)> SleepLog::sleeper() {
    // The callable holds its own reference to the shared state, so it can outlive this SleepLog.
    auto shared = shared_;
    return [shared](int64_t milliseconds) {
        std::lock_guard lock(shared->mutex);
        shared->sleeps.push_back(milliseconds);
    };
}

std::vector<int64_t> SleepLog::sleeps() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->sleeps;
}

FakeTool::FakeTool() {
    // An empty script is written before the variable points at it, so the file exists from the
    // start. The variable is overwritten, so the newest FakeTool takes over.
    script(Json::object());
    ::setenv("FAKE_M1DDC_SCRIPT", (folder_ / "script.json").c_str(), 1);
}

std::filesystem::path FakeTool::executable() { return std::filesystem::path(LUMENTA_BINARY_DIR) / "fake-m1ddc"; }

void FakeTool::script(Json document) {
    script_ = std::move(document);
    // log and state always point into this folder, even if the document names other places.
    script_["log"] = (folder_ / "log").string();
    script_["state"] = (folder_ / "state.json").string();
    writeFileBytes(folder_ / "script.json", writeJson(script_));
}

void FakeTool::rule(const std::vector<std::string>& arguments, const Json& outcome) {
    Json entry = outcome;
    entry["arguments"] = arguments;
    Json document = script_;
    // Each rule is appended, and the whole document is written again through script.
    if (!document.contains("rules")) document["rules"] = Json::array();
    document["rules"].push_back(entry);
    script(document);
}

std::vector<std::string> FakeTool::logLines() const {
    std::string bytes;
    try {
        bytes = readFileBytes(folder_ / "log");
    } catch (const std::exception&) {
        return {};
    }
    std::vector<std::string> lines;
    std::istringstream stream(bytes);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

std::vector<std::vector<std::string>> FakeTool::runs() const {
    std::vector<std::vector<std::string>> runs;
    for (const auto& line : logLines()) {
        // TERM lines mark signals, not runs. Every other line is parsed as a JSON array of
        // argument strings.
        if (line == "TERM") continue;
        runs.push_back(parseJson(line).get<std::vector<std::string>>());
    }
    return runs;
}

}  // namespace lumenta::test
