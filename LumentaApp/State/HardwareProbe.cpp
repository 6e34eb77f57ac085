#include "LumentaApp/State/HardwareProbe.h"

#include "DisplayCore/Support/ErrorText.h"

namespace lumenta {

HardwareProbe HardwareProbe::run(HardwareController& controller, const std::string& displayID) {
    HardwareProbe probe;
    for (const HardwareControl control : kAllHardwareControls) {
        try {
            probe.record(control, controller.read(control, displayID).get());
        } catch (...) {
            probe.record(control, std::current_exception());
        }
    }
    return probe;
}

void HardwareProbe::record(HardwareControl control, const HardwareValue& value) { values[control] = value; }

void HardwareProbe::record(HardwareControl control, const std::exception_ptr& error) {
    failures.push_back(std::string(title(control)) + ": " + userMessage(error));
}

std::optional<std::string> HardwareProbe::notice() const {
    if (values.empty()) return std::nullopt;
    return "Detected " + std::to_string(values.size()) + " hardware controls. Unsupported controls remain hidden.";
}

std::optional<std::string> HardwareProbe::error() const {
    if (!values.empty()) return std::nullopt;
    std::string joined;
    for (const std::string& line : failures) {
        if (!joined.empty()) joined += '\n';
        joined += line;
    }
    return joined;
}

std::vector<std::string> HardwareProbe::logLines() const {
    std::vector<std::string> lines;
    if (const auto joined = error()) lines.push_back(*joined);
    lines.insert(lines.end(), failures.begin(), failures.end());
    return lines;
}

std::string HardwareProbe::readbackLine(HardwareControl control, const HardwareValue& value) {
    return std::string(title(control)) + " readback: " + std::to_string(value.current) + "/" +
           std::to_string(value.maximum) + ".";
}

}  // namespace lumenta
