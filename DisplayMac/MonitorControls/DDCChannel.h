#pragma once

#include "DisplayCore/Codecs/DDCReading.h"
#include "DisplayMac/MonitorControls/DDCTiming.h"
#include "DisplayMac/MonitorControls/DDCTransport.h"
#include "DisplayMac/MonitorControls/SerialExecutor.h"

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>

namespace lumenta {

// Get and Set VCP Feature exchanges with one monitor, over its transport, with
// fixed delays and retries. Every exchange runs on the channel's own serial
// executor, so exchanges with one monitor never overlap while different
// monitors run in parallel; the caller waits on the future.
class DDCChannel {
public:
    // Pauses the executor's thread for that many milliseconds.
    using Sleep = std::function<void(int64_t milliseconds)>;

    // The default pause: the calling thread sleeps.
    static void sleepMilliseconds(int64_t milliseconds);

    // `label` names the executor ("Lumenta.DDC." and the display ID for the
    // system's channels). An empty `sleep` is sleepMilliseconds.
    DDCChannel(std::shared_ptr<DDCTransport> transport, uint8_t chip, std::string label,
               DDCTiming timing = DDCTiming::standard(), Sleep sleep = {});
    DDCChannel(const DDCChannel&) = delete;
    DDCChannel& operator=(const DDCChannel&) = delete;

    uint8_t chip() const { return chip_; }
    const DDCTiming& timing() const { return timing_; }
    const std::string& label() const { return executor_.label(); }

    // Reads one VCP feature. Fails with DDCTransportFailure when no write was
    // acknowledged, DisplayError::unavailable for an unsupported code and
    // DisplayError::backend when no valid reply came.
    std::future<DDCReading> read(uint8_t vcp);

    // Sets one VCP feature at the data address, delivered once when `once`,
    // else `writeCycles` times. Fails with DDCTransportFailure when no delivery
    // was acknowledged.
    std::future<void> write(uint8_t vcp, uint16_t value, uint8_t dataAddress, bool once);

private:
    DDCReading readBlocking(uint8_t vcp);
    void writeBlocking(uint8_t vcp, uint16_t value, uint8_t dataAddress, int64_t cycles);
    void pause(int64_t milliseconds);

    std::shared_ptr<DDCTransport> transport_;
    uint8_t chip_;
    DDCTiming timing_;
    Sleep sleep_;
    // Last, so that it finishes its queue while everything above still stands.
    SerialExecutor executor_;
};

}  // namespace lumenta
