/*
 * Decodes a version 1 EDID blob in two stages. parse runs the structural checks in a fixed order
 * (length, header, declared block count, per-block checksum, version, manufacturer) and throws a
 * ParseError at the first one that fails. Once every check has passed, it reads fixed offsets of
 * block 0 into an EDID. It then hands each of the four 18-byte descriptor slots, in order, to
 * readDescriptor. readDescriptor never throws: it adds timings, a name or a text serial to the
 * same EDID, and appends warnings after the extension and revision notes that parse has already
 * added.
 */
#include "DisplayCore/Codecs/EDID.h"

#include <array>
#include <cstddef>

namespace lumenta {

namespace {

constexpr size_t kBlockSize = 128;
constexpr std::array<uint8_t, 8> kHeader = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
constexpr std::array<size_t, 4> kDescriptorOffsets = {54, 72, 90, 108};
constexpr size_t kDescriptorSize = 18;

constexpr uint8_t kTagSerialText = 0xFF;
constexpr uint8_t kTagRangeLimits = 0xFD;
constexpr uint8_t kTagMonitorName = 0xFC;

std::string atByte(std::string_view what, size_t offset) {
    return std::string(what) + " at byte " + std::to_string(offset) + ".";
}

// The three letters packed five bits each into bytes 8 and 9, or nothing when
// the reserved bit is set or a letter falls outside A…Z.
std::optional<std::string> manufacturerLetters(uint8_t high, uint8_t low) {
    // The top bit of byte 8 is reserved, so a set bit rejects the identifier before any letter is
    // read.
    if ((high & 0x80) != 0) return std::nullopt;
    // Worked case: high 0x04 and low 0x21 give values 1, 1 and 1, which read as "AAA".
    const std::array<unsigned, 3> values = {
        (high >> 2) & 0x1Fu,
        ((high & 0x03u) << 3) | (low >> 5),
        low & 0x1Fu,
    };
    std::string letters;
    for (unsigned value : values) {
        if (value < 1 || value > 26) return std::nullopt;
        // A value of 1 maps to 'A' and 26 maps to 'Z'.
        letters.push_back(static_cast<char>(64 + value));
    }
    return letters;
}

// Text of a name or serial descriptor: bytes 5… up to the first NUL or line
// feed, printable ASCII only, spaces trimmed. Nothing when a byte is not
// printable.
std::optional<std::string> descriptorText(std::span<const uint8_t> descriptor) {
    std::string text;
    // Bytes 5 to 17 of the slot, so the text holds at most 13 characters.
    for (size_t i = 5; i < kDescriptorSize; ++i) {
        const uint8_t byte = descriptor[i];
        if (byte == 0x00 || byte == 0x0A) break;
        if (byte < 32 || byte > 126) return std::nullopt;
        text.push_back(static_cast<char>(byte));
    }
    const size_t first = text.find_first_not_of(' ');
    // A slot that is blank or holds only spaces yields an empty string rather than nothing, so the
    // field is still set.
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

void readDescriptor(EDID& edid, std::span<const uint8_t> d, size_t offset) {
    // Little-endian, in units of 10 kHz; for example 14850 becomes 148,500,000 Hz. A zero clock
    // marks a display descriptor rather than a timing.
    const int64_t pixelClock = d[0] + 256 * int64_t{d[1]};
    if (pixelClock != 0) {
        const EDID::DetailedTiming timing{
            .pixelClockHz = pixelClock * 10000,
            .width = d[2] + 256 * int64_t{d[4] >> 4},
            .height = d[5] + 256 * int64_t{d[7] >> 4},
            .horizontalBlanking = d[3] + 256 * int64_t{d[4] & 0x0F},
            .verticalBlanking = d[6] + 256 * int64_t{d[7] & 0x0F},
            .interlaced = (d[17] & 0x80) != 0,
        };
        // Each size combines a low byte with a 4-bit nibble shared through bytes 4 and 7. For
        // example, d[2]=128 and a high nibble of 7 give 1920. A timing with any zero dimension is
        // reported as a warning and dropped.
        if (timing.width != 0 && timing.height != 0 && timing.horizontalBlanking != 0 &&
            timing.verticalBlanking != 0) {
            edid.detailedTimings.push_back(timing);
        } else {
            edid.warnings.push_back(atByte("Invalid detailed timing", offset));
        }
        return;
    }

    // The tag is only read for non-timing slots, after the return above.
    const uint8_t tag = d[3];
    // From revision 4 on, byte 4 of the range limits descriptor carries the
    // rate-offset flags of monitors beyond 255 Hz; elsewhere it is reserved.
    const bool byte4InUse = tag == kTagRangeLimits && edid.revision >= 4;
    // Byte 2 must be zero in every display descriptor. Byte 4 must also be zero unless byte4InUse
    // is true.
    if (d[2] != 0 || (d[4] != 0 && !byte4InUse)) {
        edid.warnings.push_back(atByte("Malformed monitor descriptor", offset));
        return;
    }
    // Other tags, range limits included, pass the checks above but are not decoded further.
    if (tag != kTagMonitorName && tag != kTagSerialText) return;

    std::optional<std::string> text = descriptorText(d);
    if (!text) {
        edid.warnings.push_back(atByte("Non-ASCII descriptor", offset));
        return;
    }
    (tag == kTagMonitorName ? edid.displayName : edid.textSerial) = std::move(*text);
}

}  // namespace

// Worked case: 148.5 MHz over (1920+280)×(1080+45) = 2,475,000 pixels gives 60 Hz. readDescriptor
// keeps only timings whose four sizes are nonzero.
double EDID::DetailedTiming::refreshRateHz() const {
    const double totalPixels =
        static_cast<double>(width + horizontalBlanking) * static_cast<double>(height + verticalBlanking);
    return static_cast<double>(pixelClockHz) / totalPixels;
}

EDID::ParseError::ParseError(Kind kind, int64_t value, std::string description)
    : kind_(kind), value_(value), description_(std::move(description)) {}

// The block index is stored as the payload, so two checksum errors are equal only when they name
// the same block.
EDID::ParseError EDID::ParseError::checksum(int64_t block) {
    return {Kind::checksum, block, "EDID block " + std::to_string(block) + " has an invalid checksum."};
}

EDID::ParseError EDID::ParseError::unsupportedVersion(int64_t version) {
    return {Kind::unsupportedVersion, version, "EDID version " + std::to_string(version) + " is unsupported."};
}

EDID::ParseError EDID::ParseError::invalidLength() {
    return {Kind::invalidLength, 0, "EDID length must match its declared 128-byte blocks."};
}

EDID::ParseError EDID::ParseError::invalidHeader() {
    return {Kind::invalidHeader, 0, "Invalid EDID header."};
}

EDID::ParseError EDID::ParseError::invalidManufacturer() {
    return {Kind::invalidManufacturer, 0, "EDID manufacturer identifier is invalid."};
}

EDID EDID::parse(std::string_view bytes) {
    // The characters are viewed as unsigned bytes in place, with no copy.
    return parse(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

EDID EDID::parse(std::span<const uint8_t> data) {
    // Checked first, so every later read up to byte 127 falls inside a whole block.
    if (data.empty() || data.size() % kBlockSize != 0) throw ParseError::invalidLength();
    for (size_t i = 0; i < kHeader.size(); ++i) {
        if (data[i] != kHeader[i]) throw ParseError::invalidHeader();
    }
    // Byte 126 is the extension count. For example, 1 declares 2 blocks and therefore requires
    // exactly 256 bytes.
    const size_t declaredBlocks = size_t{data[126]} + 1;
    if (data.size() != declaredBlocks * kBlockSize) throw ParseError::invalidLength();
    for (size_t block = 0; block < declaredBlocks; ++block) {
        // At most 128 × 255 = 32,640, so an unsigned sum cannot overflow.
        unsigned sum = 0;
        for (uint8_t byte : data.subspan(block * kBlockSize, kBlockSize)) sum += byte;
        if (sum % 256 != 0) throw ParseError::checksum(static_cast<int64_t>(block));
    }
    // Only major version 1 is accepted; the revision at byte 19 is not checked here.
    if (data[18] != 1) throw ParseError::unsupportedVersion(data[18]);
    std::optional<std::string> letters = manufacturerLetters(data[8], data[9]);
    if (!letters) throw ParseError::invalidManufacturer();

    EDID edid;
    edid.manufacturer = std::move(*letters);
    // Little-endian, like the serial number read next.
    edid.productCode = static_cast<uint16_t>(data[10] | (data[11] << 8));
    edid.numericSerial = uint32_t{data[12]} | (uint32_t{data[13]} << 8) | (uint32_t{data[14]} << 16) |
                         (uint32_t{data[15]} << 24);
    edid.version = data[18];
    edid.revision = data[19];
    const uint8_t week = data[16];
    // Weeks outside 1 to 54 leave manufactureWeek empty.
    if (week >= 1 && week <= 54) edid.manufactureWeek = week;
    // With week 0xFF, revision 4 and above read the year as a model year.
    edid.yearIsModelYear = week == 0xFF && edid.revision > 3;
    // The stored byte counts years from 1990, so 33 becomes 2023.
    edid.year = int64_t{data[17]} + 1990;
    edid.digitalInput = (data[20] & 0x80) != 0;
    edid.widthCentimeters = data[21];
    edid.heightCentimeters = data[22];
    edid.extensionCount = data[126];

    if (edid.extensionCount > 0) {
        edid.warnings.emplace_back(
            "Extension blocks are checksum-valid but are not decoded; additional modes and HDR/audio "
            "capabilities may be present.");
    }
    if (edid.revision > 4) {
        edid.warnings.emplace_back("Newer EDID revision; only the EDID 1.4 base layout is interpreted.");
    }
    // Slots are visited at offsets 54, 72, 90 and 108, so timings and warnings keep that order.
    for (size_t offset : kDescriptorOffsets) readDescriptor(edid, data.subspan(offset, kDescriptorSize), offset);
    return edid;
}

}  // namespace lumenta
