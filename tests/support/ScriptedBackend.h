#pragma once

#include "DisplayCore/Engine/DisplayBackend.h"
#include "DisplayCore/Model/DisplayError.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumenta::test {

// One call the engine made to a backend.
struct BackendCall {
    enum class Kind { discover, apply, setSoftwareBrightness, resetSoftwareBrightness, reconnectAll, setHDR };
    Kind kind = Kind::discover;
    std::vector<DisplayConfiguration> configurations;  // apply
    std::string displayID;                             // setSoftwareBrightness, setHDR
    double level = 0;                                  // setSoftwareBrightness
    bool enabled = false;                              // setHDR

    friend bool operator==(const BackendCall&, const BackendCall&) = default;
};

// "discover", "apply a b" (the display ids in order), "brightness a 0.5",
// "reset brightness", "reconnectAll", "hdr a on".
std::string describe(const BackendCall& call);

// A failure armed on one kind of call: the nth call from when it was armed fails,
// and so does each later one until `times` failures were raised (kEveryCall:
// no limit).
inline constexpr int kEveryCall = -1;
struct Fault {
    DisplayError error;
    int callsBeforeFailing = 0;
    int failuresLeft = kEveryCall;

    // The error to raise for this call, if any; counts the call.
    std::optional<DisplayError> next();
};

// A backend for tests: holds its displays in `displays` (the platform's truth,
// which tests may edit at any time), carries out apply() faithfully on a copy
// committed at the end, logs every call, and fails on command.
class ScriptedBackend : public DisplayBackend {
public:
    explicit ScriptedBackend(std::vector<Display> displays = {});

    std::vector<Display> displays;
    bool isSimulated = true;
    DimmingMethod method = DimmingMethod::overlay;

    // ---- fault switches ----
    void failApply(DisplayError error, int nth = 1, int times = kEveryCall);
    // With failApply: the change takes full effect, then the call throws.
    bool applyBeforeFailing = false;
    void failDiscover(DisplayError error, int nth = 1, int times = kEveryCall);
    void failBrightness(const std::string& displayID, DisplayError error, int nth = 1, int times = kEveryCall);
    void failReconnectAll(DisplayError error, int nth = 1, int times = kEveryCall);
    void failHDR(DisplayError error, int nth = 1, int times = kEveryCall);
    // The next successful apply() removes this display (it vanished during the change).
    void dropOnApply(const std::string& displayID);
    // apply() throws unavailable when asked for a mode with this id.
    void refuseMode(const std::string& modeID);
    // apply() leaves isEnabled of these displays as it is (the platform ignored the request).
    std::set<std::string> ignoreEnabled;
    // The rotation apply() reaches for a display whatever it is asked for.
    std::map<std::string, double> reachedRotations;
    // What setHDR() reaches whatever it is asked for.
    std::optional<HDRStatus> reachedHDR;
    // Runs inside every apply() call, first thing (a main-loop wait in a real backend).
    std::function<void()> duringApply;
    // Runs after apply() stored its result: lets a test alter what the platform really reached.
    std::function<void(std::vector<Display>&)> afterApply;
    // Disarms every fault switch above.
    void clearFaults();

    // ---- call log ----
    std::vector<BackendCall> calls;
    // Every call, described.
    std::vector<std::string> log() const;
    // The configuration lists of the apply() calls, in order.
    std::vector<std::vector<DisplayConfiguration>> applied() const;
    void clearLog() { calls.clear(); }

    // ---- DisplayBackend ----
    bool simulated() const override { return isSimulated; }
    DimmingMethod dimmingMethod() const override { return method; }
    void setDimmingMethod(DimmingMethod value) override { method = value; }
    std::vector<Display> discover() override;
    void apply(const std::vector<DisplayConfiguration>& configurations) override;
    void setSoftwareBrightness(double level, const std::string& displayID) override;
    void resetSoftwareBrightness() noexcept override;
    void reconnectAll() override;
    HDRStatus setHDR(bool enabled, const std::string& displayID) override;

private:
    std::optional<Fault> applyFault_;
    std::optional<Fault> discoverFault_;
    std::optional<Fault> reconnectFault_;
    std::optional<Fault> hdrFault_;
    std::vector<std::pair<std::string, Fault>> brightnessFaults_;
    std::set<std::string> dropOnApply_;
    std::set<std::string> refusedModes_;
};

}  // namespace lumenta::test
