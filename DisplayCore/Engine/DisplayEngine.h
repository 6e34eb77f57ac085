#pragma once

#include "DisplayCore/Engine/DisplayBackend.h"
#include "DisplayCore/Model/Display.h"
#include "DisplayCore/Model/DisplayConfiguration.h"
#include "DisplayCore/Model/DisplayOrigin.h"
#include "DisplayCore/Model/HDRStatus.h"
#include "DisplayCore/Persistence/RecoveryRecord.h"
#include "DisplayCore/Persistence/RecoveryStore.h"
#include "DisplayCore/Support/Date.h"
#include "DisplayCore/Support/Uuid.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumenta {

// Every display change passes through the engine. It owns the backend, the
// displays last discovered and at most one pending change: a change applied but
// not yet kept, whose previous state waits in recovery.json until it is kept,
// reverted or expires. The file is written before the backend is asked to change
// anything and removed only when the change is kept, fully restored or abandoned,
// so a process that dies mid-change leaves a record for the next launch.
//
// Main thread only. One operation at a time: a call that arrives while another
// operation is under way (a backend wait may run the main loop) is refused with
// DisplayError::unavailable. `now` is always the caller's wall-clock moment.
class DisplayEngine {
public:
    // The confirmation period the app uses for every preview.
    static constexpr double kConfirmationTimeout = 20;

    // Touches neither the backend nor the file. backend must not be null.
    DisplayEngine(std::shared_ptr<DisplayBackend> backend, RecoveryStore recovery, UuidSource uuids = Uuid::random);
    DisplayEngine(const DisplayEngine&) = delete;
    DisplayEngine& operator=(const DisplayEngine&) = delete;

    DisplayBackend& backend() const { return *backend_; }
    const RecoveryStore& recovery() const { return recovery_; }
    // The displays as last discovered, in discovery order.
    const std::vector<Display>& displays() const { return displays_; }
    // The previous state of the change that waits to be kept or reverted.
    const std::optional<RecoveryRecord>& pending() const { return pending_; }
    // The last attempt to restore `pending` failed (typically a display it names
    // is missing). Only ever true while something is pending.
    bool awaitingReconnection() const { return awaitingReconnection_; }

    // ---- state, recovery and quit ----

    // displays becomes the backend's discover(); on error it keeps its value.
    void refresh();
    // At launch: a record found on disk is restored at once, whatever its
    // deadline. An unreadable record throws and stays on disk, nothing pending.
    void recoverInterruptedChange();
    // Restores the pending change (or a record on disk) now.
    void revert();
    // Keeps the pending change before its deadline; at or after it, restores and
    // throws invalid "The confirmation period expired. …".
    void confirm(Date now);
    // Restores the pending change once its deadline has come, unless a recovery
    // waits for displays.
    void expireIfNeeded(Date now);
    // When a recovery waits for displays and every one of them is back, restores it.
    void retryRecoveryIfReady();
    // Keeps whatever is on the displays now and forgets the pending change.
    void abandonRecovery();
    // Turns every soft-disconnected display back on and rediscovers.
    void reconnectAll();
    // At quit: restores a pending change (or a readable record), then reconnects
    // every display. The restore's error wins over the reconnect's.
    void restoreForQuit();

    // ---- validated changes ----

    // Validates the target, writes the present state as the recovery record with
    // deadline now + timeout, applies, rediscovers and verifies. On failure the
    // previous state is restored at once and a backend error is thrown.
    void preview(const std::vector<DisplayConfiguration>& configurations, Date now, double timeout,
                 bool allowDisconnectingBuiltIn);
    // One display's mode by ids, with the app's 20-second period and no built-in override.
    void previewMode(const std::string& displayID, const std::string& modeID, Date now);
    // Turning one display off (soft disconnect); allowBuiltIn goes to the policy check.
    void previewDisconnect(const std::string& displayID, bool allowBuiltIn, Date now, double timeout);
    // Turning one display back on with the state the backend reports for it.
    void previewReconnect(const std::string& displayID, Date now, double timeout);
    // Rotating one display; degrees must be 0, 90, 180 or 270.
    void previewRotation(const std::string& displayID, int64_t degrees, Date now, double timeout);
    // New origins for the given displays, applied at once (no record, no deadline).
    void arrange(const std::map<std::string, DisplayOrigin>& origins);
    // Switches HDR on one display at once; returns the status reached.
    HDRStatus setHDR(bool enabled, const std::string& displayID);
    // Sets the software brightness of each display at once; on a failure every
    // display is put back to its earlier level.
    void setBrightness(double level, const std::vector<std::string>& displayIDs);

private:
    // Marks one public operation as under way; refuses a nested one. The flag is
    // reset on every exit, thrown or not.
    class Operation {
    public:
        explicit Operation(DisplayEngine& engine);
        ~Operation();
        Operation(const Operation&) = delete;
        Operation& operator=(const Operation&) = delete;

    private:
        DisplayEngine& engine_;
    };

    using Edit = std::function<void(DisplayConfiguration&, const Display&)>;

    // The steps the public operations share; none of them takes the operation flag.
    void refreshDisplays();
    // Runs one backend step, then rediscovers whatever happened; a failed
    // rediscovery never hides the step's own outcome, which is rethrown.
    void runThenRediscover(const std::function<void()>& step);
    void clearPending();
    void restorePrevious();
    void restoreAndNote();
    void reconnectAllDisplays();
    void runPreview(const std::vector<DisplayConfiguration>& configurations, Date now, double timeout,
                    bool allowDisconnectingBuiltIn);
    void previewChange(const std::string& displayID, Date now, double timeout, bool allowBuiltIn, const Edit& edit);
    void validate(const std::vector<DisplayConfiguration>& configurations) const;
    void verify(const std::vector<DisplayConfiguration>& configurations) const;
    const Display* findDisplay(const std::string& id) const;

    std::shared_ptr<DisplayBackend> backend_;
    RecoveryStore recovery_;
    UuidSource uuids_;
    std::vector<Display> displays_;
    std::optional<RecoveryRecord> pending_;
    bool awaitingReconnection_ = false;
    bool busy_ = false;
};

}  // namespace lumenta
