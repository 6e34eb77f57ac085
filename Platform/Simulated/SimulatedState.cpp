/*
 * Holds, queries and persists the simulation's layered display settings: a session layer plus one
 * layer per process, each mapping display number to property name to a LayeredValue. set() stamps
 * every write with one counter shared by all layers and an optional moment it becomes visible,
 * keeping the value standing now as `before` until then. resolve() reads across the session and
 * every process layer and lets the visible value with the highest sequence win. nextChangeAfter()
 * gives the next moment a pending value or virtual display changes what is seen, and
 * encodeJson/decodeJson round-trip the whole state.
 */
#include "Platform/Simulated/SimulatedState.h"

#include "DisplayCore/Json/JsonCoding.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

namespace lumenta {

namespace {

// JSON object keys are strings, so display numbers become decimal keys; `visibleAt` is written as
// null when absent, and `before` with its sequence only when an earlier value is kept.
Json encodeLayer(const DisplayLayer& layer) {
    Json displays = Json::object();
    for (const auto& [display, properties] : layer) {
        Json entries = Json::object();
        for (const auto& [name, entry] : properties) {
            Json object{{"value", entry.value}, {"sequence", entry.sequence}};
            object["visibleAt"] = entry.visibleAt ? Json(*entry.visibleAt) : Json(nullptr);
            if (entry.before) {
                object["before"] = *entry.before;
                object["beforeSequence"] = entry.beforeSequence;
            }
            entries[name] = std::move(object);
        }
        displays[std::to_string(display)] = std::move(entries);
    }
    return displays;
}

// Each key must parse as a display number; std::stoul throws invalid_argument or out_of_range for
// a non-number, and both are reported like a bad number.
DisplayLayer decodeLayer(const JsonReader& reader) {
    DisplayLayer layer;
    if (!reader.value().is_object()) reader.fail("must be an object");
    for (const auto& [key, properties] : reader.value().items()) {
        const JsonReader displayReader = reader[key];
        DisplayID display = 0;
        try {
            const unsigned long parsed = std::stoul(key);
            // Zero and values past UINT32_MAX are refused, e.g. "4294967296" parses but does not
            // fit a DisplayID.
            if (parsed == 0 || parsed > UINT32_MAX) displayReader.fail("is not under a display number");
            display = static_cast<DisplayID>(parsed);
        } catch (const std::logic_error&) {
            displayReader.fail("is not under a display number");
        }
        if (!properties.is_object()) displayReader.fail("must be an object");
        for (const auto& [name, value] : properties.items()) {
            const JsonReader entryReader = displayReader[name];
            LayeredValue entry;
            entry.value = entryReader["value"].value();
            entry.sequence = entryReader["sequence"].int64();
            entry.visibleAt = entryReader.decodeOptional<int64_t>("visibleAt");
            // `before` may be missing, but once it is present its `beforeSequence` is required
            // too.
            if (auto before = entryReader.optional("before")) {
                entry.before = before->value();
                entry.beforeSequence = entryReader["beforeSequence"].int64();
            }
            layer[display][name] = std::move(entry);
        }
    }
    return layer;
}

Json encodeVirtual(const VirtualDisplayRecord& record) {
    Json modes = Json::array();
    for (const auto& mode : record.modes) {
        modes.push_back(Json{{"width", mode.width}, {"height", mode.height}, {"refreshRate", mode.refreshRate}});
    }
    Json object{{"id", record.id},
                {"name", record.name},
                {"serialNumber", record.serialNumber},
                {"vendorID", record.vendorID},
                {"productID", record.productID},
                {"hiDPI", record.hiDPI},
                {"modes", std::move(modes)},
                {"maxPixelsWide", record.maxPixelsWide},
                {"maxPixelsHigh", record.maxPixelsHigh},
                {"widthMillimetres", record.widthMillimetres},
                {"heightMillimetres", record.heightMillimetres},
                {"origin", encodeJson(record.origin)},
                {"released", record.released}};
    object["onlineAt"] = record.onlineAt ? Json(*record.onlineAt) : Json(nullptr);
    object["goneAt"] = record.goneAt ? Json(*record.goneAt) : Json(nullptr);
    return object;
}

// Every field is required except `onlineAt` and `goneAt`, which read back the nulls encodeVirtual
// writes for absent moments.
VirtualDisplayRecord decodeVirtual(const JsonReader& reader) {
    VirtualDisplayRecord record;
    record.id = reader["id"].uint32();
    record.name = reader["name"].string();
    record.serialNumber = reader["serialNumber"].uint32();
    record.vendorID = reader["vendorID"].uint32();
    record.productID = reader["productID"].uint32();
    record.hiDPI = reader["hiDPI"].boolean();
    for (const auto& mode : reader["modes"].array()) {
        record.modes.push_back(VirtualModeRecord{
            .width = mode["width"].int64(), .height = mode["height"].int64(),
            .refreshRate = mode["refreshRate"].number()});
    }
    record.maxPixelsWide = reader["maxPixelsWide"].uint32();
    record.maxPixelsHigh = reader["maxPixelsHigh"].uint32();
    record.widthMillimetres = reader["widthMillimetres"].number();
    record.heightMillimetres = reader["heightMillimetres"].number();
    record.origin = reader["origin"].decode<DisplayOrigin>();
    record.released = reader["released"].boolean();
    record.onlineAt = reader.decodeOptional<int64_t>("onlineAt");
    record.goneAt = reader.decodeOptional<int64_t>("goneAt");
    return record;
}

}  // namespace

// The new value counts from its visibleAt on, inclusive: with visibleAt 100 it stands at now 100
// but not at 99, when the kept earlier value stands with its own sequence instead; without
// visibleAt only `before` can stand, and with neither nothing does.
std::optional<std::pair<int64_t, const Json*>> LayeredValue::resolve(int64_t now) const {
    if (visibleAt && *visibleAt <= now) return std::pair{sequence, &value};
    if (before) return std::pair{beforeSequence, &*before};
    return std::nullopt;
}

// Appends an empty layer for an unseen process; the returned reference points into the vector, so
// a later append can invalidate it.
ProcessLayer& SimulatedState::layer(const ProcessIdentity& process) {
    for (auto& layer : processes) {
        if (layer.process == process) return layer;
    }
    processes.push_back(ProcessLayer{.process = process});
    return processes.back();
}

const ProcessLayer* SimulatedState::findLayer(const ProcessIdentity& process) const {
    for (const auto& layer : processes) {
        if (layer.process == process) return &layer;
    }
    return nullptr;
}

// A write takes the next value of the shared counter, so in resolve() it outranks every earlier
// write in any layer.
void SimulatedState::set(DisplayLayer& layer, DisplayID display, const std::string& property, Json value,
                         int64_t now, const SettleDelay& delay) {
    LayeredValue entry;
    entry.value = std::move(value);
    // A damaged file may hold the largest sequence: the count then stays there
    // instead of overflowing.
    if (sequence < std::numeric_limits<int64_t>::max()) ++sequence;
    entry.sequence = sequence;
    entry.visibleAt = delay.after(now);
    auto& properties = layer[display];
    // Example: A was set visible at sequence 5; B written at now 100 to show at 110 gets sequence
    // 6 and keeps A (sequence 5) as `before`, so readers see A until 110. When the new value shows
    // at once nothing is kept.
    if (auto old = properties.find(property); old != properties.end()) {
        const bool showsAtOnce = entry.visibleAt && *entry.visibleAt <= now;
        if (!showsAtOnce) {
            // If the old entry is itself still pending, its resolve() yields its own `before`, so
            // at most one earlier value is ever carried.
            if (auto standing = old->second.resolve(now)) {
                entry.before = *standing->second;
                entry.beforeSequence = standing->first;
            }
        }
    }
    properties[property] = std::move(entry);
}

// The winner is chosen by sequence alone, whichever layer holds it; on equal sequences the one
// considered first, the session, is kept since the comparison is strict.
std::optional<Json> SimulatedState::resolve(DisplayID display, const std::string& property, int64_t now) const {
    std::optional<std::pair<int64_t, const Json*>> best;
    auto consider = [&](const DisplayLayer& layer) {
        const auto properties = layer.find(display);
        if (properties == layer.end()) return;
        const auto entry = properties->second.find(property);
        if (entry == properties->second.end()) return;
        const auto standing = entry->second.resolve(now);
        if (standing && (!best || standing->first > best->first)) best = standing;
    };
    consider(session);
    for (const auto& layer : processes) consider(layer.displays);
    if (!best) return std::nullopt;
    return *best->second;
}

// Returns the earliest moment strictly after now, or nullopt when nothing is pending; a virtual
// display's `goneAt` counts only once it is released.
std::optional<int64_t> SimulatedState::nextChangeAfter(int64_t now) const {
    std::optional<int64_t> next;
    auto consider = [&](const std::optional<int64_t>& moment) {
        if (moment && *moment > now && (!next || *moment < *next)) next = moment;
    };
    auto considerLayer = [&](const DisplayLayer& layer) {
        for (const auto& [display, properties] : layer) {
            for (const auto& [name, entry] : properties) consider(entry.visibleAt);
        }
    };
    considerLayer(session);
    for (const auto& layer : processes) {
        considerLayer(layer.displays);
        for (const auto& record : layer.virtualDisplays) {
            consider(record.onlineAt);
            if (record.released) consider(record.goneAt);
        }
    }
    return next;
}

// The current process's layer is always kept; other layers stay while their process is alive. The
// dropped layers are returned, in their original order.
std::vector<ProcessLayer> SimulatedState::dropEndedProcesses() {
    const ProcessIdentity self = ProcessIdentity::current();
    // Each process is looked up once, however many layers name it.
    std::map<std::pair<int64_t, int64_t>, bool> alive;
    // stable_partition puts the kept layers first in their original order and returns where the
    // ended ones begin.
    const auto ended = std::stable_partition(processes.begin(), processes.end(), [&](const ProcessLayer& layer) {
        if (layer.process == self) return true;
        // try_emplace adds a placeholder the first time a pid and start time pair is seen, and
        // isAlive() is asked only then, so a reused pid with another start time is checked on its
        // own.
        const auto [entry, added] = alive.try_emplace({layer.process.pid, layer.process.startTime}, false);
        if (added) entry->second = layer.process.isAlive();
        return entry->second;
    });
    // The ended layers are moved out before erase() destroys that tail.
    std::vector<ProcessLayer> dropped(std::make_move_iterator(ended), std::make_move_iterator(processes.end()));
    processes.erase(ended, processes.end());
    return dropped;
}

// Keeps the counters, so later writes and new virtual displays go on numbering past the ones
// already issued, but leaves out every process layer.
SimulatedState SimulatedState::sessionOnly() const {
    SimulatedState alone;
    alone.bootID = bootID;
    alone.fixtureDigest = fixtureDigest;
    alone.sequence = sequence;
    alone.nextVirtualDisplayID = nextVirtualDisplayID;
    alone.session = session;
    return alone;
}

namespace {

// A display entry with no properties left does not count; a single property or virtual display
// does.
bool holdsAnything(const ProcessLayer& layer) {
    const bool changes = std::any_of(layer.displays.begin(), layer.displays.end(),
                                     [](const auto& display) { return !display.second.empty(); });
    return changes || !layer.virtualDisplays.empty();
}

}  // namespace

bool SimulatedState::hasProcessChanges() const { return std::any_of(processes.begin(), processes.end(), holdsAnything); }

// Picks the layer to change: the preferred process's own when it holds anything, else the layer
// with the latest write, else the first with a virtual display, else the preferred one, created if
// missing. Example: if P holds nothing, Q's newest write has sequence 7 and R's has 9, R is
// chosen.
ProcessLayer& SimulatedState::arrangingLayer(const ProcessIdentity& preferred) {
    // findLayer() only gives a const pointer, so the mutable reference is fetched again through
    // layer(), which finds the same entry without appending.
    if (const ProcessLayer* own = findLayer(preferred); own && holdsAnything(*own)) return layer(preferred);
    ProcessLayer* latest = nullptr;
    // Starting at the lowest int64 lets any entry qualify; with strict `>` the first layer
    // reaching a given sequence keeps it.
    int64_t latestSequence = std::numeric_limits<int64_t>::min();
    ProcessLayer* withVirtual = nullptr;
    for (auto& candidate : processes) {
        for (const auto& [display, properties] : candidate.displays) {
            for (const auto& [name, entry] : properties) {
                if (entry.sequence > latestSequence) {
                    latestSequence = entry.sequence;
                    latest = &candidate;
                }
            }
        }
        if (!withVirtual && !candidate.virtualDisplays.empty()) withVirtual = &candidate;
    }
    if (latest) return *latest;
    if (withVirtual) return *withVirtual;
    return layer(preferred);
}

// Processes are written as a list in their vector order, each with its pid and start time, its
// display layer and its virtual displays.
Json encodeJson(const SimulatedState& state) {
    Json processes = Json::array();
    for (const auto& layer : state.processes) {
        Json virtuals = Json::array();
        for (const auto& record : layer.virtualDisplays) virtuals.push_back(encodeVirtual(record));
        processes.push_back(Json{{"pid", layer.process.pid},
                                 {"startTime", layer.process.startTime},
                                 {"displays", encodeLayer(layer.displays)},
                                 {"virtualDisplays", std::move(virtuals)}});
    }
    return Json{{"bootID", state.bootID},
                {"fixtureDigest", state.fixtureDigest},
                {"sequence", state.sequence},
                {"nextVirtualDisplayID", state.nextVirtualDisplayID},
                {"session", encodeLayer(state.session)},
                {"processes", std::move(processes)}};
}

// Every top-level field is required; the session and the process list replace what `state` held
// rather than merging with it.
void decodeJson(const JsonReader& reader, SimulatedState& state) {
    state.bootID = reader["bootID"].string();
    state.fixtureDigest = reader["fixtureDigest"].string();
    state.sequence = reader["sequence"].int64();
    state.nextVirtualDisplayID = reader["nextVirtualDisplayID"].uint32();
    state.session = decodeLayer(reader["session"]);
    state.processes.clear();
    for (const auto& layerReader : reader["processes"].array()) {
        ProcessLayer layer;
        // A process is identified by its pid together with its start time, matching the key
        // dropEndedProcesses uses.
        layer.process = ProcessIdentity{.pid = layerReader["pid"].int64(), .startTime = layerReader["startTime"].int64()};
        layer.displays = decodeLayer(layerReader["displays"]);
        for (const auto& record : layerReader["virtualDisplays"].array()) {
            layer.virtualDisplays.push_back(decodeVirtual(record));
        }
        state.processes.push_back(std::move(layer));
    }
}

}  // namespace lumenta
