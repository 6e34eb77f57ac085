#pragma once

#include "DisplayMac/MonitorControls/HardwareControl.h"
#include "DisplayMac/MonitorControls/HardwareController.h"
#include "DisplayMac/MonitorControls/HardwareValue.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumenta {

// What reading every monitor control of one display came to: the readings and,
// in control order, a line for each control that failed.
struct HardwareProbe {
    std::map<HardwareControl, HardwareValue> values;
    std::vector<std::string> failures;

    // Reads each control in turn, one after the other, waiting for each. Blocks:
    // run it off the main thread. Never throws.
    static HardwareProbe run(HardwareController& controller, const std::string& displayID);

    // Adds the outcome of one control: a reading, or the error as
    // "<title>: <sentence>".
    void record(HardwareControl control, const HardwareValue& value);
    void record(HardwareControl control, const std::exception_ptr& error);

    // "Detected <n> hardware controls. Unsupported controls remain hidden." when
    // something answered.
    std::optional<std::string> notice() const;
    // The failure lines joined by line feeds when nothing answered.
    std::optional<std::string> error() const;
    // What goes to the activity log, in order: the joined error (when nothing
    // answered), then each failure line.
    std::vector<std::string> logLines() const;

    // "<title> readback: <current>/<maximum>." after a write.
    static std::string readbackLine(HardwareControl control, const HardwareValue& value);
};

}  // namespace lumenta
