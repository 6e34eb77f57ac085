/*
 * Passes DDC reads and writes to the loaded AV service functions for one service, and treats a
 * return of zero as success.
 */
#include "DisplayMac/MonitorControls/IOAVTransport.h"

#include "DisplayCore/Codecs/DDC.h"

#include <limits>

namespace lumenta {

bool IOAVTransport::write(uint8_t chip, uint8_t dataAddress, const std::vector<uint8_t>& bytes) {
    if (chip == DDC::edidChipAddress || bytes.empty()) return false;
    // Sizes beyond 32 bits are refused before the narrowing cast to the functions' uint32_t
    // length.
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) return false;
    return io_.write(service_, chip, dataAddress, bytes.data(), static_cast<uint32_t>(bytes.size())) == 0;
}

std::optional<std::vector<uint8_t>> IOAVTransport::read(uint8_t chip, uint8_t dataAddress, int64_t count) {
    // A count of 0 or less, or one above the 32-bit range, gives nothing without calling the
    // service.
    if (count <= 0 || count > std::numeric_limits<uint32_t>::max()) return std::nullopt;
    std::vector<uint8_t> buffer(static_cast<size_t>(count), 0);
    // The buffer is zero-filled before the read, and nothing is returned when the call reports
    // failure.
    if (io_.read(service_, chip, dataAddress, buffer.data(), static_cast<uint32_t>(count)) != 0) return std::nullopt;
    return buffer;
}

}  // namespace lumenta
