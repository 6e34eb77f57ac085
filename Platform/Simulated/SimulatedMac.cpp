/*
 * Simulates a Mac's display system from a parsed fixture and a state file of layered changes: a
 * session layer plus one layer per process. sharedView builds a MachineView from the fixture and
 * the changes resolved at the clock's time, and caches it until the state or the next delayed
 * change moves on. commit writes changes into a layer, settles the arrangement through
 * ArrangementSettling, then tells reconfiguration callbacks. announced_, kept by takeUntold and
 * rememberAnnounced, is the screen last told, so changes that other processes make (seen through
 * the file watch) are told as well. Transactions gather changes and pass them to commit when
 * completed.
 */
#include "Platform/Simulated/SimulatedMac.h"

#include "DisplayCore/Geometry/ArrangementSettling.h"
#include "DisplayCore/Json/JsonCoding.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "Platform/PlatformException.h"
#include "Platform/Simulated/SimulatedHardware.h"
#include "Platform/Simulated/SimulatedIORegistry.h"
#include "Platform/Simulated/SimulatedScreenCapture.h"
#include "Platform/Simulated/SimulatedSymbolSource.h"
#include "Platform/Simulated/SimulatedSystemControl.h"
#include "Platform/Simulated/SimulatedVirtualDisplayClasses.h"
#include "Platform/Simulated/SimulatedWindowServer.h"
#include "Platform/Simulated/StateFileWatch.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

namespace lumenta {

namespace {

// Folds each byte into a 64-bit value by xor then multiply, and prints it as exactly 16 lowercase
// hex digits. The digest is taken over the raw bytes, not the parsed fixture, so the same bytes
// always give the same text.
std::string digestOf(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Wall-clock milliseconds since the epoch. This is the clock used when Options supply none.
int64_t systemMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A stable UUID for a virtual display, derived from what identifies it.
std::string virtualUUID(uint32_t vendor, uint32_t product, uint32_t serial) {
    // Two 64-bit hashes with different seeds and multipliers run over the same 12 bytes, each
    // value's four bytes low byte first. Their results fill the 16 UUID bytes, so the same vendor,
    // product and serial always give the same UUID.
    uint64_t a = 14695981039346656037ull;
    uint64_t b = 1099511628211ull * 31;
    for (const uint32_t value : {vendor, product, serial}) {
        for (int shift = 0; shift < 32; shift += 8) {
            a = (a ^ ((value >> shift) & 0xFF)) * 1099511628211ull;
            b = (b ^ ((value >> shift) & 0xFF)) * 14029467366897019727ull;
        }
    }
    Uuid uuid;
    for (size_t i = 0; i < 8; ++i) {
        uuid.bytes[i] = static_cast<uint8_t>(a >> (8 * i));
        uuid.bytes[8 + i] = static_cast<uint8_t>(b >> (8 * i));
    }
    // Sets the high nibble of byte 6 to 5 and the top two bits of byte 8 to binary 10, the version
    // and variant fields of the UUID layout.
    uuid.bytes[6] = static_cast<uint8_t>((uuid.bytes[6] & 0x0F) | 0x50);
    uuid.bytes[8] = static_cast<uint8_t>((uuid.bytes[8] & 0x3F) | 0x80);
    return uuid.uuidString();
}

// Within half a degree of 90 or 270: 89.7 counts, 180 does not, and neither do values outside 0 to
// 360 such as -90.
bool isQuarterTurn(double rotation) {
    return std::fabs(rotation - 90) < 0.5 || std::fabs(rotation - 270) < 0.5;
}

// A mode as a display turned a quarter reports it: its sides swapped.
FixtureMode transposed(FixtureMode mode) {
    // Both the mode's own sizes and its record's are swapped, so the two stay consistent.
    std::swap(mode.width, mode.height);
    std::swap(mode.pixelWidth, mode.pixelHeight);
    std::swap(mode.record.width, mode.record.height);
    std::swap(mode.record.pixelWidth, mode.record.pixelHeight);
    return mode;
}

// A moment after every delayed change has shown: the machine a change is heading for.
constexpr int64_t kEventually = std::numeric_limits<int64_t>::max() / 4;

DisplayRect rectOf(const DesktopRect& bounds) {
    // Clamps into the int32 range before casting, so an out-of-range bound cannot overflow the
    // cast. For example, 1e12 becomes INT32_MAX; fractions are truncated toward zero.
    auto narrow = [](double value) {
        return static_cast<int32_t>(std::clamp<double>(value, std::numeric_limits<int32_t>::min(),
                                                       std::numeric_limits<int32_t>::max()));
    };
    return {.x = narrow(bounds.x), .y = narrow(bounds.y), .width = narrow(bounds.width),
            .height = narrow(bounds.height)};
}

}  // namespace

// systemClock_ records whether the wall clock is used, which decides whether the watch also wakes
// on a timer. faultMatches_ holds one match counter per fault, kept parallel to faults_.
SimulatedMac::SimulatedMac(MachineFixture fixture, std::string digest, Options options)
    : fixture_(std::move(fixture)),
      systemClock_(!options.clock),
      clock_(options.clock ? std::move(options.clock) : Clock(systemMilliseconds)),
      stateFile_(options.statePath, readBootID(), std::move(digest), fixture_.virtualDisplays.firstDisplayID),
      journalling_(options.journal),
      faults_(fixture_.faults),
      faultMatches_(faults_.size(), 0),
      watch_(options.watch),
      transferTables_(std::make_unique<SimulatedTransferTables>(*this)) {
    // When a process's layer goes, the window server completes what remains.
    stateFile_.setSettle([this](const SimulatedState& withEnded, SimulatedState& remaining) {
        settleRemains(withEnded, remaining);
    });
    // The cursor starts at the centre of the main display; bounds 0,0,1920,1080 give 960,540. With
    // no main display the cursor keeps its initial value.
    const auto machine = sharedView();
    if (const DisplayView* main = machine->find(machine->main)) {
        cursor = DesktopPoint{.x = main->bounds.x + main->bounds.width / 2, .y = main->bounds.y + main->bounds.height / 2};
    }
}

SimulatedMac::~SimulatedMac() {
    // The watch's thread uses this object: it ends first.
    watcher_.reset();
}

// Parsing happens before the Mac exists, so a bad fixture throws without creating one. The Mac is
// always owned by a shared_ptr, which services() needs for shared_from_this.
std::shared_ptr<SimulatedMac> SimulatedMac::fromBytes(std::string_view fixture, Options options) {
    MachineFixture parsed = MachineFixture::parse(fixture);
    return std::shared_ptr<SimulatedMac>(new SimulatedMac(std::move(parsed), digestOf(fixture), std::move(options)));
}

std::shared_ptr<SimulatedMac> SimulatedMac::fromFile(const std::filesystem::path& fixture, Options options) {
    // Read once: the digest and the machine come from the same bytes.
    const std::string bytes = JSONFile::readBytes(fixture);
    MachineFixture parsed = MachineFixture::parse(bytes, fixture);
    return std::shared_ptr<SimulatedMac>(new SimulatedMac(std::move(parsed), digestOf(bytes), std::move(options)));
}

// The trailing newline and spaces are trimmed from the boot id handed to the state file. Only a
// FileError gives "unknown"; any other exception propagates.
std::string SimulatedMac::readBootID() {
    try {
        std::string text = JSONFile::readBytes("/proc/sys/kernel/random/boot_id");
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        return text;
    } catch (const FileError&) {
        return "unknown";
    }
}

// Each call makes a fresh set of service objects, all sharing this Mac and keeping it alive.
PlatformServices SimulatedMac::services() {
    auto self = shared_from_this();
    return PlatformServices{
        .windowServer = std::make_shared<SimulatedWindowServer>(self),
        .symbols = std::make_shared<SimulatedSymbolSource>(self),
        .virtualDisplayClasses = std::make_shared<SimulatedVirtualDisplayClasses>(self),
        .systemControl = std::make_shared<SimulatedSystemControl>(self),
        .ioRegistry = std::make_shared<SimulatedIORegistry>(self),
        .screenCapture = SimulatedScreenCapture::make(self, {.liveFrames = true}),
        // Shares the Mac's ownership: the tables live in the Mac.
        .transferTables = std::shared_ptr<TransferTables>(self, transferTables_.get()),
    };
}

SimulatedHardware& SimulatedMac::hardware() {
    // Created once, on first use, even when called from several threads at once; every later call
    // returns the same object.
    std::call_once(hardwareOnce_, [this] { hardware_ = std::make_shared<SimulatedHardware>(*this); });
    return *hardware_;
}

std::vector<std::string> SimulatedMac::journal() const {
    std::lock_guard lock(mutex_);
    return journal_;
}

// Matches on call plus "(", so asking for "Foo" does not return entries of "FooBar".
std::vector<std::string> SimulatedMac::journal(std::string_view call) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> entries;
    const std::string prefix = std::string(call) + "(";
    for (const auto& entry : journal_) {
        if (entry.starts_with(prefix)) entries.push_back(entry);
    }
    return entries;
}

void SimulatedMac::clearJournal() {
    std::lock_guard lock(mutex_);
    journal_.clear();
}

void SimulatedMac::setJournalling(bool on) { journalling_ = on; }

void SimulatedMac::record(std::string_view call, const std::vector<std::string>& arguments) {
    // While journalling is off the call is dropped entirely; nothing is kept to replay later. A
    // call "X" with arguments {"1","2"} is stored as "X(1, 2)".
    if (!journalling_) return;
    std::string entry(call);
    entry += "(";
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) entry += ", ";
        entry += arguments[i];
    }
    entry += ")";
    std::lock_guard lock(mutex_);
    journal_.push_back(std::move(entry));
}

void SimulatedMac::inject(Fault fault) {
    std::lock_guard lock(mutex_);
    // Faults are searched in order, so an earlier fault for the same call is tried before this
    // one. The new fault starts with a match count of zero.
    faults_.push_back(std::move(fault));
    faultMatches_.push_back(0);
}

std::optional<Fault> SimulatedMac::fault(std::string_view call, std::optional<DisplayID> display) {
    std::lock_guard lock(mutex_);
    // Returns the first fault for this call that fires. A fault without a display matches any
    // call; one with a display never matches a call made without one.
    for (size_t i = 0; i < faults_.size(); ++i) {
        const Fault& candidate = faults_[i];
        if (candidate.call != call) continue;
        if (candidate.display && (!display || *candidate.display != *display)) continue;
        // Every matching candidate counts the call, even one that ends up skipped. With skip 2 and
        // times 1, calls 0 and 1 pass, call 2 fires, and call 3 onward pass again; without times,
        // it fires on every call from the skip onward.
        const int64_t match = faultMatches_[i]++;
        if (match < candidate.skip) continue;
        if (candidate.times && match - candidate.skip >= *candidate.times) continue;
        return candidate;
    }
    return std::nullopt;
}

void SimulatedMac::raise(const Fault& fault) {
    // Throws only when the fault names an exception; otherwise the caller reports the fault's
    // status.
    if (fault.exceptionName) throw PlatformException(*fault.exceptionName, fault.exceptionReason);
}

// A connected change has no settle kind, so the unplug shows at once and applies to the session.
void SimulatedMac::unplug(DisplayID display) { commit({Change{display, "connected", false}}, true); }

void SimulatedMac::plugIn(DisplayID display) { commit({Change{display, "connected", true}}, true); }

std::vector<VirtualDisplayRecord> SimulatedMac::virtualDisplays() const {
    const auto state = stateFile_.current();
    const int64_t now = clock_();
    std::vector<VirtualDisplayRecord> records;
    for (const auto& layer : state->processes) {
        for (const auto& record : layer.virtualDisplays) {
            // A released display stays listed until its goneAt time has passed; with no goneAt it
            // is never dropped here.
            if (record.released && record.goneAt && *record.goneAt <= now) continue;
            records.push_back(record);
        }
    }
    return records;
}

const SimulatedMac::DisplayView* SimulatedMac::MachineView::find(DisplayID id) const {
    // Linear search. The pointer stays valid only while this view is held.
    for (const auto& display : displays) {
        if (display.id == id) return &display;
    }
    return nullptr;
}

SimulatedMac::HeldView SimulatedMac::sharedView() const {
    std::lock_guard lock(mutex_);
    auto state = stateFile_.current();
    const int64_t now = clock_();
    // The cached view is reused while the state object is the same and the time lies in the range
    // [viewFrom_, viewUntil_). For example, built at 100 with a delayed change due at 500, it
    // serves until 500. A clock that goes backwards forces a rebuild, and no next change means no
    // time limit for this state.
    if (view_ && state == viewState_ && now >= viewFrom_ && (!viewUntil_ || now < *viewUntil_)) return HeldView(view_);
    view_ = std::make_shared<const MachineView>(buildView(*state, now));
    viewFrom_ = now;
    viewUntil_ = state->nextChangeAfter(now);
    viewState_ = std::move(state);
    return HeldView(view_);
}

// Fixture displays come first, in fixture order, then virtual displays layer by layer. Resolved
// state values override fixture defaults, and a value of the wrong JSON type falls back to the
// default.
SimulatedMac::MachineView SimulatedMac::buildView(const SimulatedState& state, int64_t now) const {
    MachineView machine;

    auto resolved = [&](DisplayID id, const char* property) { return state.resolve(id, property, now); };
    auto boolean = [&](DisplayID id, const char* property, bool fallback) {
        const auto value = resolved(id, property);
        return value && value->is_boolean() ? value->get<bool>() : fallback;
    };
    auto number = [&](DisplayID id, const char* property, double fallback) {
        const auto value = resolved(id, property);
        return value && value->is_number() ? value->get<double>() : fallback;
    };
    // A stored index is used only if it is an integer in the range [0, count); otherwise the
    // fallback is used. With count 3, a stored 5 gives the fallback, and with no modes at all the
    // result is -1.
    auto modeIndex = [&](DisplayID id, int64_t fallback, size_t count) {
        const auto value = resolved(id, "mode");
        if (value && value->is_number_integer()) {
            const int64_t index = value->get<int64_t>();
            if (index >= 0 && static_cast<size_t>(index) < count) return index;
        }
        return count == 0 ? int64_t{-1} : fallback;
    };
    auto origin = [&](DisplayID id, DisplayOrigin fallback) {
        const auto value = resolved(id, "origin");
        // Written by this class from 32-bit values; anything else in the file is ignored.
        auto coordinate = [&](const char* key) -> std::optional<int32_t> {
            if (!value->contains(key) || !(*value)[key].is_number_integer()) return std::nullopt;
            const int64_t number = (*value)[key].get<int64_t>();
            if (number < INT32_MIN || number > INT32_MAX) return std::nullopt;
            return static_cast<int32_t>(number);
        };
        // Both x and y must be integers within int32 range, or the whole origin falls back. For
        // example, {"x":10,"y":"a"} uses the fallback.
        if (value && value->is_object()) {
            const auto x = coordinate("x");
            const auto y = coordinate("y");
            if (x && y) return DisplayOrigin{.x = *x, .y = *y};
        }
        return fallback;
    };
    auto mirror = [&](DisplayID id) {
        const auto value = resolved(id, "mirror");
        // Only an unsigned integer names a master; negative or other values mean no mirror.
        return value && value->is_number_unsigned() ? value->get<DisplayID>() : kNullDisplay;
    };

    for (const auto& display : fixture_.displays) {
        DisplayView entry;
        entry.id = display.id;
        entry.fixture = &display;
        entry.name = display.name;
        entry.uuid = display.uuid;
        entry.vendor = display.vendor;
        entry.model = display.model;
        entry.serial = display.serial;
        entry.builtIn = display.builtIn;
        entry.connected = boolean(display.id, "connected", display.connected);
        entry.enabled = boolean(display.id, "enabled", true);
        // A connected but disabled display is active only if enabled, yet it stays online when the
        // fixture keeps soft-disconnected displays online. For example, connected with enabled
        // false and the flag set gives online true and active false.
        entry.online = entry.connected && (entry.enabled || fixture_.softDisconnectedStayOnline);
        entry.active = entry.connected && entry.enabled;
        entry.rotation = number(display.id, "rotation", display.rotation);
        entry.hdrCapable = display.hdr.supported;
        entry.hdrEnabled = entry.hdrCapable && boolean(display.id, "hdr", display.hdr.enabled);
        // HDR support is reported lost while HDR is off, but only when the fixture says support
        // goes with it.
        entry.hdrSupported = entry.hdrCapable && !(display.hdr.supportLostWhenOff && !entry.hdrEnabled);
        entry.modes = display.modes;
        // Modes are turned for a quarter turn, so mode sizes match the turned screen; indexes
        // still point at the same modes.
        if (isQuarterTurn(entry.rotation)) {
            for (FixtureMode& mode : entry.modes) mode = transposed(std::move(mode));
        }
        entry.modeIndex = modeIndex(display.id, display.currentMode, display.modes.size());
        entry.origin = origin(display.id, display.origin);
        entry.mirrorOf = mirror(display.id);
        machine.displays.push_back(std::move(entry));
    }
    for (const auto& layer : state.processes) {
        for (const auto& record : layer.virtualDisplays) {
            if (record.released && record.goneAt && *record.goneAt <= now) continue;
            DisplayView entry;
            entry.id = record.id;
            entry.isVirtual = true;
            entry.name = record.name;
            entry.uuid = virtualUUID(record.vendorID, record.productID, record.serialNumber);
            entry.vendor = record.vendorID;
            entry.model = record.productID;
            entry.serial = record.serialNumber;
            // A virtual display is online only once its onlineAt time has come; without onlineAt
            // it never is.
            entry.online = record.onlineAt && *record.onlineAt <= now;
            entry.active = entry.online;
            entry.rotation = 0;
            for (const auto& mode : record.modes) {
                // HiDPI doubles the pixel sizes: a 1440x900 mode gets 2880x1800 pixels.
                const int64_t factor = record.hiDPI ? 2 : 1;
                entry.modes.push_back(FixtureMode{.width = mode.width, .height = mode.height,
                                                  .pixelWidth = mode.width * factor,
                                                  .pixelHeight = mode.height * factor,
                                                  .refreshRate = mode.refreshRate});
            }
            entry.modeIndex = modeIndex(record.id, 0, entry.modes.size());
            entry.origin = origin(record.id, record.origin);
            entry.mirrorOf = mirror(record.id);
            machine.displays.push_back(std::move(entry));
        }
    }

    // Sizes first, then positions: a mirroring display shows at its master's place.
    for (auto& display : machine.displays) {
        // A display with no mode (index -1) keeps whatever size its bounds start with.
        if (display.modeIndex >= 0) {
            // A turned display's modes are transposed already.
            const FixtureMode& mode = display.modes[static_cast<size_t>(display.modeIndex)];
            display.bounds.width = static_cast<double>(mode.width);
            display.bounds.height = static_cast<double>(mode.height);
        }
        display.bounds.x = display.origin.x;
        display.bounds.y = display.origin.y;
    }
    for (auto& display : machine.displays) {
        if (display.mirrorOf == kNullDisplay) continue;
        const DisplayView* master = machine.find(display.mirrorOf);
        // A mirror whose master is missing, inactive or itself is treated as unmirrored and keeps
        // its own place.
        if (!master || !master->active || master->id == display.id) {
            display.mirrorOf = kNullDisplay;
            continue;
        }
        display.bounds.x = master->bounds.x;
        display.bounds.y = master->bounds.y;
    }
    for (const auto& display : machine.displays) {
        // The main display is the first active, unmirrored display at 0,0. Failing that, it is the
        // first active display in list order, and with no active display main is left as it was.
        if (display.active && display.mirrorOf == kNullDisplay && display.bounds.x == 0 && display.bounds.y == 0) {
            machine.main = display.id;
            break;
        }
    }
    if (machine.main == kNullDisplay) {
        for (const auto& display : machine.displays) {
            if (display.active) {
                machine.main = display.id;
                break;
            }
        }
    }
    return machine;
}

bool SimulatedMac::isKnown(DisplayID display) const {
    const auto machine = sharedView();
    const DisplayView* entry = machine->find(display);
    if (!entry) return false;
    // Virtual displays count as known while they are listed; physical ones only while connected,
    // whether enabled or not.
    return entry->isVirtual ? true : entry->connected;
}

std::string SimulatedMac::settleKind(const Change& change) const {
    // Enabling and disabling are timed as separate kinds. Connection changes get no kind, which
    // means no settle delay at commit; any other property is its own kind.
    if (change.property == "enabled") return change.value == Json(true) ? "enable" : "disable";
    if (change.property == "connected") return {};
    return change.property;
}

bool SimulatedMac::update(const std::function<bool(SimulatedState&)>& change) {
    // commit calls this while already holding mutex_, so that lock must be re-takeable on the same
    // thread. Only a FileError turns into false; other exceptions propagate.
    std::lock_guard lock(mutex_);
    try {
        stateFile_.update(change);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

int32_t SimulatedMac::commit(const std::vector<Change>& changes, bool forSession) {
    // No changes: success without touching the state file or telling anyone.
    if (changes.empty()) return WindowServerStatus::success;
    const int64_t now = clock_();
    const ProcessIdentity self = ProcessIdentity::current();
    std::vector<Change> made;
    // The watch sees the new file only once it is remembered as told.
    std::unique_lock told(mutex_);
    // What changed before this write and was not told yet (another process's
    // change still in the watch's wait) is told with it, not swallowed.
    std::map<DisplayID, uint32_t> flags = takeUntold();
    // Each change carries the settle delay for its kind and display, measured from now.
    const Write write = [&](SimulatedState& state, DisplayLayer& layer, const Change& change) {
        const std::string kind = settleKind(change);
        const SettleDelay delay = kind.empty() ? SettleDelay{} : fixture_.settleDelay(kind, change.display);
        state.set(layer, change.display, change.property, change.value, now, delay);
    };
    const bool written = update([&](SimulatedState& state) {
        // End states before and after the write are compared, so displays still waiting on a
        // delayed change are settled as they will end up.
        const MachineView before = buildView(state, kEventually);
        made = changes;
        // A per-app change and its settling both go into this process's own layer; the session is
        // untouched.
        if (!forSession) {
            // The window server completes the arrangement in the same step, for this
            // process alone.
            DisplayLayer& layer = state.layer(self).displays;
            for (const auto& change : changes) write(state, layer, change);
            for (const auto& change : settlingChanges(before, buildView(state, kEventually), changes)) {
                write(state, layer, change);
                made.push_back(change);
            }
            return true;
        }
        // Taken before the session is written, so the session can settle against its own earlier
        // state.
        const MachineView sessionBefore = buildView(state.sessionOnly(), kEventually);
        for (const auto& change : changes) write(state, state.session, change);
        for (auto& change : settleLayers(state, before, sessionBefore, changes, write)) made.push_back(std::move(change));
        return true;
    });
    // On failure nothing is remembered or delivered.
    if (!written) return WindowServerStatus::failure;
    // Taken while the lock is still held, so the next takeUntold compares against the screen that
    // includes this write and does not report it twice.
    rememberAnnounced();
    told.unlock();
    // Flags come from the properties named, not from measured differences, and are ORed per
    // display with the untold ones. For example, an origin change that moves nothing still flags
    // moved.
    for (const auto& [display, flag] : flagsOf(made)) flags[display] |= flag;
    deliver(flags);
    return WindowServerStatus::success;
}

std::map<DisplayID, DisplayOrigin> SimulatedMac::settledOrigins(const MachineView& before, const MachineView& after,
                                                                const std::vector<Change>& changes) const {
    // Only active, unmirrored displays take part. previous is set only if the display was active
    // and unmirrored before too.
    std::vector<ArrangementSettling::Entry> entries;
    std::vector<DisplayID> displays;
    std::optional<size_t> previousMain;
    for (const auto& display : after.displays) {
        if (!display.active || display.mirrorOf != kNullDisplay) continue;
        ArrangementSettling::Entry entry{.requested = rectOf(display.bounds)};
        const DisplayView* was = before.find(display.id);
        if (was && was->active && was->mirrorOf == kNullDisplay) entry.previous = rectOf(was->bounds);
        // Asked for a new place by this change.
        const bool named = std::any_of(changes.begin(), changes.end(), [&](const Change& change) {
            return change.display == display.id && change.property == "origin";
        });
        // A display counts as placed only when a change names its origin and that origin is new or
        // actually differs. Re-sending the same origin leaves the display free to be moved.
        entry.placed = named && (!entry.previous || was->origin != display.origin);
        if (display.id == before.main) previousMain = entries.size();
        entries.push_back(entry);
        displays.push_back(display.id);
    }
    // origins is read by entry index, one origin per entry, in the same order as displays.
    const auto origins = ArrangementSettling::settle(entries, previousMain);
    std::map<DisplayID, DisplayOrigin> settled;
    for (size_t i = 0; i < displays.size(); ++i) settled.emplace(displays[i], origins[i]);
    return settled;
}

SimulatedMac::Change SimulatedMac::placeChange(DisplayID display, DisplayOrigin origin) {
    // Same shape that buildView's origin reads back, with x and y as integers.
    return Change{display, "origin", Json{{"x", origin.x}, {"y", origin.y}}};
}

std::vector<SimulatedMac::Change> SimulatedMac::settlingChanges(const MachineView& before, const MachineView& after,
                                                                const std::vector<Change>& changes) const {
    std::vector<Change> settling;
    for (const auto& [display, origin] : settledOrigins(before, after, changes)) {
        // The display is always in after, since settledOrigins takes its displays from there. Only
        // displays whose settled origin differs yield a change.
        if (after.find(display)->origin != origin) settling.push_back(placeChange(display, origin));
    }
    return settling;
}

std::vector<SimulatedMac::Change> SimulatedMac::settleLayers(SimulatedState& state, const MachineView& before,
                                                             const MachineView& sessionBefore,
                                                             const std::vector<Change>& changes,
                                                             const Write& write) const {
    // The session settles what it holds alone: it never keeps a place that only a
    // process's layer gave, since that place goes with the process.
    const MachineView after = buildView(state, kEventually);
    // The session settles against its own earlier view, using only its own layer, and its settling
    // is written first.
    const auto sessionSettling = settlingChanges(sessionBefore, buildView(state.sessionOnly(), kEventually), changes);
    for (const auto& change : sessionSettling) write(state, state.session, change);
    // Without live changes the screen is the session.
    if (!state.hasProcessChanges()) return sessionSettling;
    // The screen the live layers show settles as well; where the session's places
    // now stand over it, the arranging layer holds the screen's, until its process goes.
    const auto wanted = settledOrigins(before, after, changes);
    const MachineView settled = buildView(state, kEventually);
    std::vector<Change> held;
    std::vector<Change> moved;
    for (const auto& [display, origin] : wanted) {
        // held: where the screen after the session's settling still differs from wanted, this
        // process's arranging layer keeps wanted. moved: differences from the screen before
        // settling; these are returned for flagging.
        if (settled.find(display)->origin != origin) held.push_back(placeChange(display, origin));
        if (after.find(display)->origin != origin) moved.push_back(placeChange(display, origin));
    }
    if (!held.empty()) {
        DisplayLayer& layer = state.arrangingLayer(ProcessIdentity::current()).displays;
        for (const auto& change : held) write(state, layer, change);
    }
    return moved;
}

void SimulatedMac::settleRemains(const SimulatedState& withEnded, SimulatedState& remaining) const {
    // Nothing was asked for a new place: the rest keeps its places as far as it can.
    // The session alone lost nothing (it never holds a place of the ended layers),
    // and a layer that lives on holds what its screen needs now.
    const int64_t now = clock_();
    const Write write = [&](SimulatedState& state, DisplayLayer& layer, const Change& change) {
        state.set(layer, change.display, change.property, change.value, now, SettleDelay{});
    };
    settleLayers(remaining, buildView(withEnded, kEventually), buildView(remaining.sessionOnly(), kEventually), {},
                 write);
}

// Captures only what callbacks are told about, in view order.
std::vector<SimulatedMac::Announced> SimulatedMac::summary(const MachineView& machine) {
    std::vector<Announced> displays;
    for (const auto& display : machine.displays) {
        displays.push_back(Announced{.id = display.id, .online = display.online, .active = display.active,
                                     .bounds = display.bounds, .mirrorOf = display.mirrorOf,
                                     .modeIndex = display.modeIndex, .rotation = display.rotation,
                                     .hdr = display.hdrEnabled});
    }
    return displays;
}

void SimulatedMac::rememberAnnounced() {
    std::lock_guard lock(mutex_);
    // With no callbacks, announced_ is left alone; removeCallback clears it when the last one
    // goes.
    if (callbacks_.empty()) return;
    const auto machine = sharedView();
    announced_ = summary(*machine);
}

std::map<DisplayID, uint32_t> SimulatedMac::takeUntold() {
    std::lock_guard lock(mutex_);
    std::map<DisplayID, uint32_t> flags;
    // Nothing to tell without callbacks. With nothing announced yet, or an unchanged screen, the
    // current screen is recorded and no flags are returned.
    if (callbacks_.empty()) return flags;
    const auto machine = sharedView();
    auto now = summary(*machine);
    if (!announced_ || *announced_ == now) {
        announced_ = std::move(now);
        return flags;
    }
    auto find = [](const std::vector<Announced>& list, DisplayID id) -> const Announced* {
        for (const auto& entry : list) {
            if (entry.id == id) return &entry;
        }
        return nullptr;
    };
    static const Announced absent{};
    for (const auto& entry : now) {
        const Announced* was = find(*announced_, entry.id);
        // A display not announced before is compared against a default Announced.
        const Announced& old = was ? *was : absent;
        uint32_t flag = 0;
        // The direction follows the new active state even when only online changed. For example, a
        // disabled display that comes online still gets disabled|removed.
        if (entry.active != old.active || entry.online != old.online) {
            flag |= entry.active ? (ReconfigurationFlag::enabled | ReconfigurationFlag::added)
                                 : (ReconfigurationFlag::disabled | ReconfigurationFlag::removed);
        }
        if (entry.bounds.x != old.bounds.x || entry.bounds.y != old.bounds.y) flag |= ReconfigurationFlag::moved;
        if (entry.modeIndex != old.modeIndex || entry.hdr != old.hdr || entry.bounds.width != old.bounds.width ||
            entry.bounds.height != old.bounds.height) {
            flag |= ReconfigurationFlag::setMode;
        }
        if (entry.mirrorOf != old.mirrorOf) {
            flag |= entry.mirrorOf == kNullDisplay ? ReconfigurationFlag::unMirror : ReconfigurationFlag::mirror;
        }
        if (entry.rotation != old.rotation) flag |= ReconfigurationFlag::desktopShapeChanged;
        if (flag != 0) flags[entry.id] |= flag;
    }
    for (const auto& entry : *announced_) {
        // Displays announced before but no longer in the view are reported as disabled and
        // removed.
        if (!find(now, entry.id)) flags[entry.id] |= ReconfigurationFlag::disabled | ReconfigurationFlag::removed;
    }
    announced_ = std::move(now);
    return flags;
}

// Run by the watch when the file is replaced or a delayed change comes due.
void SimulatedMac::announceChanges() { deliver(takeUntold()); }

std::map<DisplayID, uint32_t> SimulatedMac::flagsOf(const std::vector<Change>& changes) {
    std::map<DisplayID, uint32_t> flags;
    for (const auto& change : changes) {
        uint32_t flag = 0;
        if (change.property == "enabled" || change.property == "connected") {
            flag = change.value == Json(true) ? (ReconfigurationFlag::enabled | ReconfigurationFlag::added)
                                              : (ReconfigurationFlag::disabled | ReconfigurationFlag::removed);
        } else if (change.property == "mode" || change.property == "hdr") {
            flag = ReconfigurationFlag::setMode;
        } else if (change.property == "origin") {
            flag = ReconfigurationFlag::moved;
        } else if (change.property == "mirror") {
            flag = change.value == Json(kNullDisplay) ? ReconfigurationFlag::unMirror : ReconfigurationFlag::mirror;
        } else if (change.property == "rotation") {
            flag = ReconfigurationFlag::desktopShapeChanged;
        }
        // A property not listed still adds its display, with flag 0, so the display is sent
        // beginConfiguration and then 0.
        flags[change.display] |= flag;
    }
    return flags;
}

void SimulatedMac::deliver(const std::map<DisplayID, uint32_t>& flags) {
    if (flags.empty()) return;
    // Held across the calls: a removal on another thread waits for this delivery,
    // and one made by a callback (on this thread) holds for the rest of it.
    std::lock_guard delivering(deliveryMutex_);
    // The callbacks are copied so they run without mutex_ held and may call back into the Mac.
    // Each is re-checked before every call.
    std::vector<std::pair<uint64_t, ReconfigurationCallback>> callbacks;
    {
        std::lock_guard lock(mutex_);
        callbacks.assign(callbacks_.begin(), callbacks_.end());
    }
    auto tell = [&](DisplayID display, uint32_t flag) {
        for (const auto& [token, callback] : callbacks) {
            const bool registered = [&] {
                std::lock_guard lock(mutex_);
                return callbacks_.contains(token);
            }();
            if (registered) callback(display, flag);
        }
    };
    // Every display first gets beginConfiguration, then its own flags, in display id order. For
    // example, {2: moved, 5: setMode} gives (2, begin), (5, begin), (2, moved), (5, setMode) to
    // each callback.
    for (const auto& [display, flag] : flags) tell(display, ReconfigurationFlag::beginConfiguration);
    for (const auto& [display, flag] : flags) tell(display, flag);
}

std::optional<DisplayTransaction> SimulatedMac::beginTransaction() {
    std::lock_guard lock(mutex_);
    // References count up from nextTransaction_ and are never reused, so this always returns a
    // transaction.
    const uint64_t reference = nextTransaction_++;
    transactions_[reference] = {};
    return DisplayTransaction{.reference = reference};
}

bool SimulatedMac::hasTransaction(DisplayTransaction transaction) const {
    std::lock_guard lock(mutex_);
    return transactions_.contains(transaction.reference);
}

void SimulatedMac::addToTransaction(DisplayTransaction transaction, Change change) {
    std::lock_guard lock(mutex_);
    auto found = transactions_.find(transaction.reference);
    // A change for an unknown or finished transaction is dropped without notice.
    if (found != transactions_.end()) found->second.push_back(std::move(change));
}

int32_t SimulatedMac::completeTransaction(DisplayTransaction transaction, ConfigureOption option) {
    std::vector<Change> changes;
    {
        std::lock_guard lock(mutex_);
        // The transaction is removed before any check, so a failed one cannot be completed again.
        // An empty one commits nothing and succeeds.
        auto found = transactions_.find(transaction.reference);
        if (found == transactions_.end()) return WindowServerStatus::illegalArgument;
        changes = std::move(found->second);
        transactions_.erase(found);
    }
    // A display that went away since it was configured fails the whole transaction.
    for (const auto& change : changes) {
        if (!isKnown(change.display)) return WindowServerStatus::illegalArgument;
    }
    // forAppOnly goes into this process's layer; any other option changes the session.
    return commit(changes, option != ConfigureOption::forAppOnly);
}

bool SimulatedMac::cancelTransaction(DisplayTransaction transaction) {
    std::lock_guard lock(mutex_);
    // True only if the transaction was still open.
    return transactions_.erase(transaction.reference) > 0;
}

ReconfigurationRegistration SimulatedMac::addCallback(ReconfigurationCallback callback) {
    std::lock_guard lock(mutex_);
    const uint64_t token = nextCallback_++;
    callbacks_[token] = std::move(callback);
    // The first callback takes a snapshot, so later diffs start from the screen as it is now.
    if (!announced_) {
        const auto machine = sharedView();
        announced_ = summary(*machine);
    }
    // The watcher is created once and kept until the Mac is destroyed, even after every callback
    // is removed.
    if (watch_ && !watcher_) {
        // Wakes when the file is replaced and, on the system clock, when a delayed
        // change comes due.
        auto due = [this]() -> std::optional<int64_t> {
            // An injected clock never wakes the watch by time; only replacing the file does.
            if (!systemClock_) return std::nullopt;
            std::lock_guard guard(mutex_);
            sharedView();
            if (!viewUntil_) return std::nullopt;
            return *viewUntil_ - clock_();
        };
        watcher_ = std::make_unique<StateFileWatch>(stateFile_.path(), due, [this] { announceChanges(); });
    }
    return ReconfigurationRegistration{.token = token};
}

bool SimulatedMac::removeCallback(ReconfigurationRegistration registration) {
    // Waits for a delivery under way on another thread: once this returns, the
    // callback never runs again.
    std::lock_guard delivering(deliveryMutex_);
    std::lock_guard lock(mutex_);
    const bool removed = callbacks_.erase(registration.token) > 0;
    // A callback registered later starts from the screen as it is then.
    if (callbacks_.empty()) announced_.reset();
    return removed;
}

}  // namespace lumenta
