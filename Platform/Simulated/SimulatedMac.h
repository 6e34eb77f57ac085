#pragma once

#include "Platform/PlatformServices.h"
#include "Platform/Simulated/MachineFixture.h"
#include "Platform/Simulated/SimulatedState.h"
#include "Platform/Simulated/SimulatedStateFile.h"
#include "Platform/Simulated/SimulatedTransferTables.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumenta {

class SimulatedHardware;
class StateFileWatch;

// A Mac made of a machine fixture and a state file shared between processes. It
// implements every platform service (services()); tests also use it to inject
// faults, unplug displays and read the journal of calls.
class SimulatedMac : public std::enable_shared_from_this<SimulatedMac> {
public:
    // Milliseconds on the clock that settle delays run on.
    using Clock = std::function<int64_t()>;

    struct Options {
        std::filesystem::path statePath;
        // The system clock when empty.
        Clock clock;
        // Keep the journal of calls (for tests that read it).
        bool journal = false;
        // While a reconfiguration callback is registered, watch the state file so that
        // changes of other processes, virtual displays and delayed changes reach the
        // callbacks too, as on the real system (a thread that sleeps between changes).
        bool watch = false;
    };

    static std::shared_ptr<SimulatedMac> fromFile(const std::filesystem::path& fixture, Options options);
    static std::shared_ptr<SimulatedMac> fromBytes(std::string_view fixture, Options options);
    ~SimulatedMac();

    PlatformServices services();

    // The I/O registry tree, the monitors' DDC/CI responders and the backlights,
    // made on first use.
    SimulatedHardware& hardware();

    const MachineFixture& fixture() const { return fixture_; }
    int64_t now() const { return clock_(); }
    SimulatedStateFile& stateFile() { return stateFile_; }

    // Every call made through the services, in order, as "Name(argument, …)", while
    // the journal is kept (Options::journal or setJournalling); nothing otherwise.
    std::vector<std::string> journal() const;
    // The entries of one call.
    std::vector<std::string> journal(std::string_view call) const;
    void clearJournal();
    void setJournalling(bool on);

    void inject(Fault fault);
    // Pulls the display's cable, or plugs it back, for the whole session.
    void unplug(DisplayID display);
    void plugIn(DisplayID display);
    // The virtual displays of every live process, released ones included until they leave.
    std::vector<VirtualDisplayRecord> virtualDisplays() const;
    // The colour transfer tables of this process, with their hooks for tests.
    SimulatedTransferTables& transferTables() { return *transferTables_; }

    // What one display looks like now, all layers applied.
    struct DisplayView {
        DisplayID id = 0;
        bool isVirtual = false;
        std::string name;
        std::optional<std::string> uuid;
        uint32_t vendor = 0;
        uint32_t model = 0;
        uint32_t serial = 0;
        bool builtIn = false;
        bool connected = true;
        bool enabled = true;
        bool online = false;
        bool active = false;
        double rotation = 0;
        bool hdrCapable = false;
        bool hdrSupported = false;
        bool hdrEnabled = false;
        std::vector<FixtureMode> modes;
        // -1 without modes.
        int64_t modeIndex = -1;
        DisplayOrigin origin;
        DisplayID mirrorOf = kNullDisplay;
        DesktopRect bounds;
        const FixtureDisplay* fixture = nullptr;
    };
    struct MachineView {
        std::vector<DisplayView> displays;
        DisplayID main = kNullDisplay;
        const DisplayView* find(DisplayID id) const;
    };
    // A view kept alive by whoever holds it: the watch's thread may replace the cached
    // one at any moment. Reached only through a named holder (`const auto machine =
    // mac.sharedView();`), so no expression can walk a view whose holder is a
    // temporary that dies before the walk ends.
    class HeldView {
    public:
        explicit HeldView(std::shared_ptr<const MachineView> view) : view_(std::move(view)) {}
        const MachineView& operator*() const& { return *view_; }
        const MachineView* operator->() const& { return view_.get(); }
        const MachineView& operator*() const&& = delete;
        const MachineView* operator->() const&& = delete;
        // A part of the view that keeps the whole view alive.
        template <typename Part>
        std::shared_ptr<const Part> share(const Part* part) const {
            return std::shared_ptr<const Part>(view_, part);
        }
        // The same view object.
        friend bool operator==(const HeldView&, const HeldView&) = default;

    private:
        std::shared_ptr<const MachineView> view_;
    };
    // Built once per state of the shared file and kept while the file stays as it is,
    // its processes run and no delayed change comes due; the same object then.
    HeldView sharedView() const;
    // A copy, for readers that keep it.
    MachineView view() const {
        const HeldView machine = sharedView();
        return *machine;
    }

    // --- for the service implementations ---

    void record(std::string_view call, const std::vector<std::string>& arguments);
    // The fault for this call, counted; absent when the call goes through.
    std::optional<Fault> fault(std::string_view call, std::optional<DisplayID> display);
    // Raises the fault's exception, if it has one.
    static void raise(const Fault& fault);

    // A change of display properties: (display, property, value).
    struct Change {
        DisplayID display = 0;
        std::string property;
        Json value;
    };
    // Writes the changes into the session layer or this process's layer, each shown
    // after its settle delay, then tells the reconfiguration callbacks. 0, or 1000
    // when the state cannot be written.
    int32_t commit(const std::vector<Change>& changes, bool forSession);
    // Runs a change of the state under the lock; false when the state cannot be written.
    bool update(const std::function<bool(SimulatedState&)>& change);

    // Transactions of this process.
    std::optional<DisplayTransaction> beginTransaction();
    bool hasTransaction(DisplayTransaction transaction) const;
    void addToTransaction(DisplayTransaction transaction, Change change);
    int32_t completeTransaction(DisplayTransaction transaction, ConfigureOption option);
    bool cancelTransaction(DisplayTransaction transaction);

    ReconfigurationRegistration addCallback(ReconfigurationCallback callback);
    // Once this returns the callback never runs again: a delivery under way on
    // another thread is waited for. A callback may remove itself or another.
    bool removeCallback(ReconfigurationRegistration registration);
    // Tells the callbacks what changed on screen since they were last told: displays
    // that came or went, moved, changed mode or turned. Nothing when nothing did.
    void announceChanges();

    // A display this process may configure: plugged-in physical display or a live
    // virtual display.
    bool isKnown(DisplayID display) const;

    // Cursor of this process.
    DesktopPoint cursor;

private:
    SimulatedMac(MachineFixture fixture, std::string digest, Options options);

    static std::string readBootID();
    MachineView buildView(const SimulatedState& state, int64_t now) const;
    std::string settleKind(const Change& change) const;
    // The origin of every active display that mirrors nothing once the arrangement is
    // complete after a change (see ArrangementSettling).
    std::map<DisplayID, DisplayOrigin> settledOrigins(const MachineView& before, const MachineView& after,
                                                      const std::vector<Change>& changes) const;
    // The origins that complete the arrangement after a change: those that move.
    std::vector<Change> settlingChanges(const MachineView& before, const MachineView& after,
                                        const std::vector<Change>& changes) const;
    static Change placeChange(DisplayID display, DisplayOrigin origin);
    // Writes a change into a layer of the state.
    using Write = std::function<void(SimulatedState&, DisplayLayer&, const Change&)>;
    // Completes the arrangement after a session-wide change already written (or the
    // end of processes): the session layer from the session alone (`sessionBefore`),
    // the screen with every live layer (`before`) in the arranging layer. Gives the
    // origins that moved on screen.
    std::vector<Change> settleLayers(SimulatedState& state, const MachineView& before,
                                     const MachineView& sessionBefore, const std::vector<Change>& changes,
                                     const Write& write) const;
    // The reconfiguration flags of each display a list of changes touches.
    static std::map<DisplayID, uint32_t> flagsOf(const std::vector<Change>& changes);
    // Tells every callback of these flags: each display's begin, then the flags.
    void deliver(const std::map<DisplayID, uint32_t>& flags);
    // What the callbacks were last told about each display.
    struct Announced {
        DisplayID id = 0;
        bool online = false;
        bool active = false;
        DesktopRect bounds;
        DisplayID mirrorOf = kNullDisplay;
        int64_t modeIndex = -1;
        double rotation = 0;
        bool hdr = false;
        friend bool operator==(const Announced&, const Announced&) = default;
    };
    static std::vector<Announced> summary(const MachineView& machine);
    // Completes the arrangement of what remains once the layers of ended processes
    // are dropped, as after any change (see SimulatedStateFile::Settle).
    void settleRemains(const SimulatedState& withEnded, SimulatedState& remaining) const;
    void rememberAnnounced();
    // What changed on screen since the callbacks were last told, as flags per
    // display; from then on the screen as it is counts as told.
    std::map<DisplayID, uint32_t> takeUntold();

    MachineFixture fixture_;
    // Settle delays run on the system clock (none was injected).
    bool systemClock_ = true;
    Clock clock_;
    SimulatedStateFile stateFile_;

    mutable std::recursive_mutex mutex_;
    // Held across each delivery to the callbacks and by their removal; taken before
    // mutex_, never while holding it.
    std::recursive_mutex deliveryMutex_;
    std::atomic<bool> journalling_{false};
    std::vector<std::string> journal_;
    // The last view, the state it was built from, and the span of the clock it holds for.
    mutable std::shared_ptr<const MachineView> view_;
    mutable std::shared_ptr<const SimulatedState> viewState_;
    mutable int64_t viewFrom_ = 0;
    mutable std::optional<int64_t> viewUntil_;
    std::vector<Fault> faults_;
    std::vector<int64_t> faultMatches_;
    std::map<uint64_t, std::vector<Change>> transactions_;
    uint64_t nextTransaction_ = 1;
    std::map<uint64_t, ReconfigurationCallback> callbacks_;
    uint64_t nextCallback_ = 1;
    bool watch_ = false;
    std::optional<std::vector<Announced>> announced_;
    // Started with the first callback when watching; runs until the Mac goes.
    std::unique_ptr<StateFileWatch> watcher_;
    std::once_flag hardwareOnce_;
    std::shared_ptr<SimulatedHardware> hardware_;
    std::unique_ptr<SimulatedTransferTables> transferTables_;
};

}  // namespace lumenta
