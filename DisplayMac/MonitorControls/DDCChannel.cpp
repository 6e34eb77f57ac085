/*
 * Carries out DDC Get and Set VCP Feature exchanges with one monitor through its transport. read()
 * and write() only queue a blocking job on the channel's serial executor and return its future.
 * Each job pauses, writes and reads with the timing's delays and retries. Because the executor is
 * declared last, it is destroyed first, and its queued jobs still find the transport, timing and
 * sleep function in place.
 */
#include "DisplayMac/MonitorControls/DDCChannel.h"

#include "DisplayCore/Codecs/DDC.h"
#include "DisplayCore/Codecs/DDCError.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayMac/MonitorControls/DDCTransportFailure.h"

#include <chrono>
#include <optional>
#include <thread>

namespace lumenta {

void DDCChannel::sleepMilliseconds(int64_t milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DDCChannel::DDCChannel(std::shared_ptr<DDCTransport> transport, uint8_t chip, std::string label, DDCTiming timing,
                       Sleep sleep)
    : transport_(std::move(transport)),
      chip_(chip),
      timing_(timing),
      sleep_(sleep ? std::move(sleep) : Sleep(sleepMilliseconds)),
      executor_(std::move(label)) {}

std::future<DDCReading> DDCChannel::read(uint8_t vcp) {
    return executor_.submit([this, vcp] { return readBlocking(vcp); });
}

std::future<void> DDCChannel::write(uint8_t vcp, uint16_t value, uint8_t dataAddress, bool once) {
    // With the standard timing, a write that is not `once` is delivered 2 times.
    const int64_t cycles = once ? 1 : timing_.writeCycles;
    return executor_.submit([this, vcp, value, dataAddress, cycles] { writeBlocking(vcp, value, dataAddress, cycles); });
}

void DDCChannel::pause(int64_t milliseconds) { sleep_(milliseconds); }

DDCReading DDCChannel::readBlocking(uint8_t vcp) {
    const std::vector<uint8_t> request = DDC::getVCPMessage(vcp, DDC::dataAddress);
    bool acknowledged = false;
    std::optional<DDCError> lastError;
    for (int64_t attempt = 1; attempt <= timing_.attempts; ++attempt) {
        // With the standard timing, attempt 1 waits 10 ms before the write and 10 ms before the
        // read. Attempts 2 to 4 add 5 ms in front of that.
        if (attempt > 1) pause(timing_.retryGap);
        pause(timing_.writeDelay);
        // An unacknowledged request moves on to the next attempt without any read.
        if (!transport_->write(chip_, DDC::dataAddress, request)) continue;
        acknowledged = true;
        pause(timing_.readDelay);
        const auto reply = transport_->read(chip_, DDC::dataAddress, DDC::replyLength);
        if (!reply) continue;
        try {
            return DDC::parseGetVCPReply(*reply, vcp);
        } catch (const DDCError& error) {
            // The monitor has answered for certain: asking again changes nothing.
            if (error.kind() == DDCError::Kind::unsupportedVCP) throw DisplayError::unavailable(error.what());
            lastError = error;
        }
    }
    // DDCTransportFailure is thrown only when no write was ever acknowledged. Otherwise the
    // backend error carries the last parse error, or nothing when every read came back empty.
    if (!acknowledged) throw DDCTransportFailure();
    throw DisplayError::backend("The monitor did not return a valid DDC reply. " +
                                (lastError ? lastError->errorDescription() : std::string()));
}

void DDCChannel::writeBlocking(uint8_t vcp, uint16_t value, uint8_t dataAddress, int64_t cycles) {
    const std::vector<uint8_t> message = DDC::setVCPMessage(vcp, value, dataAddress);
    bool acknowledged = false;
    // One acknowledged delivery is enough to succeed. With 2 cycles, a first delivery that fails
    // all 4 attempts followed by an acknowledged second one does not throw.
    for (int64_t delivery = 0; delivery < cycles; ++delivery) {
        for (int64_t attempt = 1; attempt <= timing_.attempts; ++attempt) {
            if (attempt > 1) pause(timing_.retryGap);
            pause(timing_.writeDelay);
            if (transport_->write(chip_, dataAddress, message)) {
                acknowledged = true;
                break;
            }
        }
    }
    if (!acknowledged) throw DDCTransportFailure();
}

}  // namespace lumenta
