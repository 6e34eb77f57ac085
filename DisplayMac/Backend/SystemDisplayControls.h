#pragma once

#include "DisplayCore/Model/HDRStatus.h"
#include "DisplayCore/Support/DataFolder.h"
#include "DisplayMac/Backend/SystemDisplayFunctions.h"
#include "Platform/SystemControl.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lumenta {

// Soft disconnect, rotation and HDR through the private functions, each followed
// by polling until the system reports the new state: one check right after the
// change, then a pause and a new check, `attempts` checks at most.
class SystemDisplayControls {
public:
    SystemDisplayControls(SystemDisplayFunctions functions, int64_t attempts);

    const SystemDisplayFunctions functions;
    const int64_t attempts;

    // Soft-disconnects (false) or reconnects (true) the displays in one transaction
    // and waits until all of them report the wanted state. When the system refuses
    // the batch, each display is tried on its own, so that one refusal leaves the
    // others changed; the refusal is still reported. `accepted`, when given, receives
    // the displays whose change the system took, shown or not, also when this throws.
    void setEnabled(bool enabled, const std::vector<uint32_t>& systemIDs,
                    std::vector<uint32_t>* accepted = nullptr) const;
    // Rotates one display and waits until it reports the angle; the window server
    // first, then the framebuffer probe.
    void setRotation(int64_t degrees, uint32_t systemID) const;
    // Never fails.
    HDRStatus hdrStatus(uint32_t systemID) const;
    // Switches HDR and returns the status reached.
    HDRStatus setHDR(bool enabled, uint32_t systemID) const;

    // Where the soft-disconnected displays are remembered:
    // disconnected-displays.json in the "Lumenta" data folder. Nothing is created.
    static std::filesystem::path defaultStoreURL(const UserEnvironment& environment = currentUserEnvironment());
    // The boot session ("kern.bootsessionuuid"); absent when it cannot be read.
    static std::optional<std::string> bootSession();
    static std::optional<std::string> bootSession(SystemControl& systemControl);

private:
    // True as soon as a check passes; false after `attempts` failed checks.
    bool poll(const std::function<bool()>& check) const;
};

}  // namespace lumenta
