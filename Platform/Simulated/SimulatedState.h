#pragma once

#include "DisplayCore/Model/DisplayOrigin.h"
#include "Platform/Simulated/MachineFixture.h"
#include "Platform/Simulated/ProcessIdentity.h"
#include "Platform/WindowServer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumenta {

// One property of a display as a change set it: the value, the order of the
// change among all changes, and when it shows (never when absent). Until it
// shows, the value it replaced in the same layer (if any) stands.
struct LayeredValue {
    Json value;
    int64_t sequence = 0;
    std::optional<int64_t> visibleAt;
    std::optional<Json> before;
    int64_t beforeSequence = 0;

    // The value in force at `now` with its sequence; absent when neither the value
    // nor the one it replaced stands.
    std::optional<std::pair<int64_t, const Json*>> resolve(int64_t now) const;
};

// Properties per display: "connected", "enabled", "rotation", "hdr", "mode",
// "origin", "mirror".
using DisplayLayer = std::map<DisplayID, std::map<std::string, LayeredValue>>;

struct VirtualModeRecord {
    int64_t width = 0;
    int64_t height = 0;
    double refreshRate = 0;
    friend bool operator==(const VirtualModeRecord&, const VirtualModeRecord&) = default;
};

// A virtual display some live process created.
struct VirtualDisplayRecord {
    DisplayID id = 0;
    std::string name;
    uint32_t serialNumber = 0;
    uint32_t vendorID = 0;
    uint32_t productID = 0;
    bool hiDPI = false;
    std::vector<VirtualModeRecord> modes;
    uint32_t maxPixelsWide = 0;
    uint32_t maxPixelsHigh = 0;
    double widthMillimetres = 0;
    double heightMillimetres = 0;
    DisplayOrigin origin;
    // When it enters the online list; never when absent.
    std::optional<int64_t> onlineAt;
    bool released = false;
    // When a released display leaves the online list; never when absent.
    std::optional<int64_t> goneAt;
};

// Changes a live process committed for itself only, and its virtual displays.
struct ProcessLayer {
    ProcessIdentity process;
    DisplayLayer displays;
    std::vector<VirtualDisplayRecord> virtualDisplays;
};

// What the simulated Mac keeps between processes: the login session's changes
// and one layer per live process.
struct SimulatedState {
    std::string bootID;
    std::string fixtureDigest;
    // The order of the last change; stays at its largest value instead of overflowing.
    int64_t sequence = 0;
    DisplayID nextVirtualDisplayID = 0;
    DisplayLayer session;
    std::vector<ProcessLayer> processes;

    // The layer of a process, created when missing.
    ProcessLayer& layer(const ProcessIdentity& process);
    const ProcessLayer* findLayer(const ProcessIdentity& process) const;

    // Sets a property in a layer, shown after the delay.
    void set(DisplayLayer& layer, DisplayID display, const std::string& property, Json value, int64_t now,
             const SettleDelay& delay);
    // The value in force: the latest change that shows among the session and every
    // process layer; absent when no change stands (the fixture's value then holds).
    std::optional<Json> resolve(DisplayID display, const std::string& property, int64_t now) const;

    // The first moment after `now` at which a delayed change shows, or a virtual
    // display comes online or leaves; absent when nothing is waiting.
    std::optional<int64_t> nextChangeAfter(int64_t now) const;

    // Drops the layers of processes that are gone and gives them.
    std::vector<ProcessLayer> dropEndedProcesses();

    // The session alone: what the system keeps once every process has gone.
    SimulatedState sessionOnly() const;
    // Some live layer holds a change or a virtual display, so the screen may differ
    // from the session alone.
    bool hasProcessChanges() const;
    // The layer that holds the places the live layers' changes give the screen over
    // the session's: `preferred`'s when it holds a change or a virtual display, else
    // the one with the latest change, else one with a virtual display, else
    // `preferred`'s (made when missing).
    ProcessLayer& arrangingLayer(const ProcessIdentity& preferred);
};

Json encodeJson(const SimulatedState& state);
void decodeJson(const JsonReader& reader, SimulatedState& state);

}  // namespace lumenta
