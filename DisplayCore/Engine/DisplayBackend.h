#pragma once

#include "DisplayCore/Model/DimmingMethod.h"
#include "DisplayCore/Model/Display.h"
#include "DisplayCore/Model/DisplayConfiguration.h"
#include "DisplayCore/Model/HDRStatus.h"

#include <string>
#include <vector>

namespace lumenta {

// The one seam between platform-neutral code and a platform. A backend is one
// object with identity, shared by everyone who holds it (hold it by
// std::shared_ptr; it is neither copied nor moved).
//
// Contract for every implementation:
// - Main thread only. No call needs to be safe against concurrent calls; a
//   call may block while the platform settles, and such a wait may run the
//   main loop.
// - Each call either completes or throws DisplayError whose what() is a
//   complete sentence for the user: unavailable (a display, mode or feature
//   is not there), invalid (the request breaks a rule), backend (the platform
//   refused or did not carry out a step). Errors of services the backend uses
//   may pass through unchanged.
class DisplayBackend {
public:
    DisplayBackend() = default;
    DisplayBackend(const DisplayBackend&) = delete;
    DisplayBackend& operator=(const DisplayBackend&) = delete;
    virtual ~DisplayBackend() = default;

    // True for simulated displays; never changes during the backend's life.
    virtual bool simulated() const = 0;

    // How setSoftwareBrightness dims a display; decides the lowest level accepted.
    virtual DimmingMethod dimmingMethod() const = 0;
    virtual void setDimmingMethod(DimmingMethod method) = 0;

    // Every display known now, enabled and soft-disconnected alike, each with a
    // stable id. Callers keep the order when they build configuration lists.
    virtual std::vector<Display> discover() = 0;

    // Carries out the target states as one change. Each display is named at most
    // once; others are left alone. origin, softwareBrightness and mirrorSourceID
    // are always targets; mode, rotation and isEnabled only when present. On
    // failure parts may already have taken effect; discover() must then report
    // what the platform really reached.
    virtual void apply(const std::vector<DisplayConfiguration>& configurations) = 0;

    // Sets one display's software dimming level (1 = undimmed) with the present
    // dimming method. Validates the level again; an unknown display, or one that
    // cannot be dimmed, throws.
    virtual void setSoftwareBrightness(double level, const std::string& displayID) = 0;

    // Every display back to undimmed; cannot fail.
    virtual void resetSoftwareBrightness() noexcept = 0;

    // Turns every soft-disconnected display back on. The default discovers, then
    // applies each disabled display's present state with isEnabled true in one
    // call (no call when none is disabled); errors propagate unchanged.
    virtual void reconnectAll();

    // Switches HDR on one enabled display and returns the status reached. The
    // default throws unavailable: "HDR control is unavailable for this display."
    virtual HDRStatus setHDR(bool enabled, const std::string& displayID);
};

}  // namespace lumenta
