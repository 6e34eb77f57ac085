#pragma once

#include "DisplayCore/Engine/DisplayBackend.h"
#include "DisplayCore/Persistence/DisconnectedDisplayRecord.h"
#include "DisplayCore/Persistence/DisconnectedDisplayStore.h"
#include "DisplayCore/Support/Uuid.h"
#include "DisplayMac/Backend/MainLoopSlice.h"
#include "DisplayMac/Backend/NativeDisplayModes.h"
#include "DisplayMac/Dimming/ShadeController.h"
#include "DisplayMac/Backend/SystemDisplayControls.h"
#include "DisplayMac/VirtualDisplays/VirtualDisplayController.h"
#include "Platform/AppKitServices.h"
#include "Platform/PlatformServices.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumenta {

// The macOS backend. Discovery turns what the window server, the screens and the
// private functions report into Display records: More Space virtual displays are
// hidden behind their physical display, soft-disconnected displays stay listed as
// disabled entries, and identifiers stay stable across sessions. apply carries a
// target layout out in a fixed order of steps (soft reconnects, More Space
// scalings to end and to start, one configuration transaction for modes, origins
// and mirroring, the wait for More Space mirroring, rotations, soft disconnects).
//
// Main thread only. Waits run the injected main-loop slice, so other work may run
// in the middle of a change; a second apply arriving that way is refused.
class MacDisplayBackend final : public DisplayBackend {
public:
    // One active More Space scaling of a physical display.
    struct Scaling {
        // The virtual-display definition connected for it.
        Uuid definitionID;
        // The virtual display's system ID.
        uint32_t virtualID = 0;
        // The More Space mode in use (an id beginning "scaled:").
        DisplayMode mode;
        // The physical display's name when the scaling began.
        std::string name;
        // The physical display's own modes when the scaling began.
        std::vector<DisplayMode> baseModes;
        // The physical display has been seen mirroring the virtual display.
        bool established = false;

        friend bool operator==(const Scaling&, const Scaling&) = default;
    };

    // Uses the default store of disconnected-displays.json when none is given, and
    // controls over the platform's private functions with 20 checks each. The
    // pause between two checks is `pollPause`, by default a 50-ms sleep of the
    // thread; it never runs `slice`, which may end early while events arrive.
    MacDisplayBackend(PlatformServices platform, AppKitServices appKit, MainLoopSlice slice,
                      std::optional<DisconnectedDisplayStore> disconnectedStore = std::nullopt,
                      std::function<void()> pollPause = {});
    // Loads the remembered displays of this boot session (a failed load starts
    // with none).
    MacDisplayBackend(PlatformServices platform, AppKitServices appKit, MainLoopSlice slice,
                      DisconnectedDisplayStore disconnectedStore, SystemDisplayControls controls);
    ~MacDisplayBackend() override;

    // ---- DisplayBackend ----

    bool simulated() const override { return false; }
    DimmingMethod dimmingMethod() const override;
    // A change of method dims every dimmed display again with the new method.
    void setDimmingMethod(DimmingMethod method) override;
    std::vector<Display> discover() override;
    void apply(const std::vector<DisplayConfiguration>& configurations) override;
    void setSoftwareBrightness(double level, const std::string& displayID) override;
    void resetSoftwareBrightness() noexcept override;
    // Turns on the displays this backend remembers turning off; touches no other.
    void reconnectAll() override;
    HDRStatus setHDR(bool enabled, const std::string& displayID) override;

    // ---- dimming ----

    bool overlaysExcludedFromScreenshots() const;
    // Every open overlay window takes the new sharing type at once, changed or not.
    void setOverlaysExcludedFromScreenshots(bool excluded);
    // Told a display's stable identifier when colour-table dimming of that display
    // had to fall back to an overlay.
    const std::function<void(const std::string&)>& onDimmingFallback() const { return onDimmingFallback_; }
    void setOnDimmingFallback(std::function<void(const std::string&)> handler);

    // ---- More Space ----

    // Creates the virtual display for a More Space mode of the display (as last
    // discovered) and records the scaling; does not mirror.
    void startScaling(const Display& display, const DisplayMode& mode);
    // Un-mirrors those displays in one transaction and ends their scalings, even
    // when the transaction fails; IDs without a scaling are skipped.
    void stopScaling(const std::vector<uint32_t>& systemIDs);
    // Ends one scaling without a transaction.
    void endScaling(uint32_t systemID);
    // Stops every scaling; never fails. The app calls it at quit.
    void endAllScaling() noexcept;

    // ---- state, for inspection ----

    const std::map<uint32_t, Scaling>& scalings() const { return scalings_; }
    const std::vector<DisconnectedDisplayRecord>& remembered() const { return remembered_; }
    const std::vector<Display>& known() const { return known_; }
    const std::optional<std::string>& bootSession() const { return bootSession_; }
    const DisconnectedDisplayStore& disconnectedStore() const { return disconnectedStore_; }
    const SystemDisplayControls& controls() const { return controls_; }
    ShadeController& shades() { return *shades_; }
    bool applying() const { return applying_; }

    // The display's persistent identifier: its UUID, else
    // "session-<systemID>-<vendor>-<model>".
    std::string stableID(uint32_t systemID);

private:
    // One entry of the plan of apply: a configuration, the display it is carried
    // out on and the mode to select there.
    struct PlanEntry {
        DisplayConfiguration configuration;
        uint32_t systemID = 0;
        std::optional<DisplayMode> mode;
    };
    // A physical display and its More Space virtual display.
    using MirroringPair = std::pair<uint32_t, uint32_t>;

    // Sets `applying` for one apply and resets it on every exit.
    class ApplyingScope {
    public:
        explicit ApplyingScope(MacDisplayBackend& backend);
        ~ApplyingScope();
        ApplyingScope(const ApplyingScope&) = delete;
        ApplyingScope& operator=(const ApplyingScope&) = delete;

    private:
        MacDisplayBackend& backend_;
    };

    // Discovery.
    Display describe(uint32_t systemID, const std::vector<ScreenInfo>& screens, DisplayID mainDisplay,
                     uint32_t& mirrorSource);
    // The name of a display without a screen of its own (its numbers filled in).
    std::string unscreenedName(const Display& display);
    uint32_t publicID(uint32_t systemID) const;
    static void check(int32_t status, const std::string& operation);
    void forget(const std::vector<uint32_t>& systemIDs) noexcept;
    // A record of turning the display off is kept (this process's or another's).
    bool remembers(uint32_t systemID) const;
    bool turnOffIsOver(const DisconnectedDisplayRecord& record, Date now) const;
    std::vector<WindowServerMode> nativeModes(uint32_t systemID);
    static DisplayMode mode(const WindowServerMode& mode);
    bool isOnline(uint32_t systemID);
    std::vector<ScreenInfo> readScreens();

    // Changes.
    void runApply(const std::vector<DisplayConfiguration>& configurations);
    void configure(const std::vector<PlanEntry>& plan, const std::vector<MirroringPair>& mirroring,
                   const std::map<std::string, Display>& byID);
    // After rotations: sets the plan's places again in a transaction of their own,
    // when a display is elsewhere and the change `asked` for new places or the
    // places fit together at the final sizes.
    void placeAgain(const std::vector<PlanEntry>& plan, bool asked);
    // The displays on the desktop at their present sizes, at the places given (the
    // shown ones for the others), neither overlap nor float apart, the main one at (0, 0).
    bool fitTogether(const std::vector<Display>& displays, const std::map<std::string, DisplayOrigin>& places);
    // One display transaction: `fill` configures it; a throw cancels it, else it
    // completes (failing with `completing`) and the cursor keeps its place.
    void transact(const char* completing, const std::function<void(DisplayTransaction&)>& fill);
    void disconnect(const std::vector<Display>& displays);
    void reconnect(const std::vector<uint32_t>& systemIDs);
    uint32_t drawnID(uint32_t systemID);
    bool dimmable(const Display& display, uint32_t& drawn);

    // More Space.
    void finishScaling(uint32_t systemID, const Scaling& scaling);
    // Runs settling steps until `done` holds, checking first; at most 60 steps.
    // True when `done` held at the last check.
    bool settle(const std::function<bool()>& done);

    PlatformServices platform_;
    AppKitServices appKit_;
    MainLoopSlice slice_;

    std::function<void(const std::string&)> onDimmingFallback_;
    std::unique_ptr<ShadeController> shades_;
    NativeDisplayModes native_;
    std::vector<Display> known_;
    SystemDisplayControls controls_;
    DisconnectedDisplayStore disconnectedStore_;
    std::optional<std::string> bootSession_;
    std::vector<DisconnectedDisplayRecord> remembered_;
    // The records this backend wrote itself: it alone knows their turn-off is over.
    std::vector<DisconnectedDisplayRecord> written_;
    std::map<uint32_t, Scaling> scalings_;
    VirtualDisplayController virtualDisplays_;
    bool applying_ = false;
    // Whether this backend still exists, for the closures it hands out.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace lumenta
