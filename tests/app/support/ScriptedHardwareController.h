#pragma once

#include "DisplayMac/MonitorControls/HardwareController.h"

#include <deque>
#include <exception>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace lumenta::test {

// A hardware controller whose answers the test gives. Reads answer at once from
// `readings` (a control without one fails with `readFailure`), or, while reads
// are held, when the test releases them; mute and input commands wait until the
// test settles them with finishNext(), writes until finishWrite().
class ScriptedHardwareController final : public HardwareController {
public:
    ScriptedHardwareController() : HardwareController(std::nullopt) {}

    std::future<HardwareValue> read(HardwareControl control, std::string displayID) override;
    std::future<void> setMute(bool muted, std::string displayID) override;
    std::future<void> setInput(int64_t source, bool alternate, std::string displayID) override;
    std::future<HardwareValue> write(HardwareControl control, double fraction, std::string displayID) override;

    // Reads wait from now on until releaseReads(), which answers those waiting
    // and lets later ones answer at once again.
    void holdReads();
    void releaseReads();
    int waitingReads() const;
    // Settles the oldest waiting write with the value read back, or the error.
    void finishWrite(HardwareValue readBack);
    void failWrite(std::exception_ptr error);
    int waitingWrites() const;

    // Settles the oldest waiting command: success without an error.
    void finishNext(std::exception_ptr error = nullptr);
    int waiting() const;
    // Every request, in order, as "setMute(1, id)", "setInput(15, 0, id)", "read(luminance, id)".
    std::vector<std::string> calls() const;

    std::map<HardwareControl, HardwareValue> readings;
    std::string readFailure = "The monitor did not acknowledge DDC commands.";

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    std::deque<std::promise<void>> commands_;
    bool holdingReads_ = false;
    std::deque<std::pair<HardwareControl, std::promise<HardwareValue>>> reads_;
    std::deque<std::promise<HardwareValue>> writes_;
    // Answers one read from `readings`.
    void answer(HardwareControl control, std::promise<HardwareValue>& promise) const;
};

}  // namespace lumenta::test
