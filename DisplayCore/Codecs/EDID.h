#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumenta {

// A read-only summary of a monitor's EDID blob (version 1.x) for the file
// inspector. The structure of the whole blob is checked strictly; only the
// 128-byte base block is interpreted, after the EDID 1.4 layout. Anything odd
// inside the descriptors becomes a warning rather than a failure.
struct EDID {
    // One valid detailed timing descriptor.
    struct DetailedTiming {
        int64_t pixelClockHz = 0;
        int64_t width = 0;
        int64_t height = 0;
        int64_t horizontalBlanking = 0;
        int64_t verticalBlanking = 0;
        bool interlaced = false;

        // Pixel clock over the total pixels per frame; interlacing is ignored.
        double refreshRateHz() const;

        bool operator==(const DetailedTiming&) const = default;
    };

    // A structural fault of the blob. what() is the sentence shown to the user.
    class ParseError : public std::exception {
    public:
        enum class Kind { checksum, unsupportedVersion, invalidLength, invalidHeader, invalidManufacturer };

        // The block (counted from 0) whose bytes do not sum to 0 modulo 256.
        static ParseError checksum(int64_t block);
        // Byte 18 was not 1; carries that byte.
        static ParseError unsupportedVersion(int64_t version);
        static ParseError invalidLength();
        static ParseError invalidHeader();
        static ParseError invalidManufacturer();

        Kind kind() const noexcept { return kind_; }
        // The block index or the version; 0 for the cases without a payload.
        int64_t value() const noexcept { return value_; }

        const std::string& errorDescription() const noexcept { return description_; }
        const char* what() const noexcept override { return description_.c_str(); }

        // Same case and same payload.
        friend bool operator==(const ParseError& a, const ParseError& b) noexcept {
            return a.kind_ == b.kind_ && a.value_ == b.value_;
        }

    private:
        ParseError(Kind kind, int64_t value, std::string description);

        Kind kind_;
        int64_t value_;
        std::string description_;
    };

    std::string manufacturer;
    uint16_t productCode = 0;
    uint32_t numericSerial = 0;
    std::optional<std::string> displayName;
    std::optional<std::string> textSerial;
    std::optional<int64_t> manufactureWeek;
    int64_t year = 0;
    bool yearIsModelYear = false;
    int64_t version = 0;
    int64_t revision = 0;
    int64_t widthCentimeters = 0;
    int64_t heightCentimeters = 0;
    bool digitalInput = false;
    int64_t extensionCount = 0;
    std::vector<DetailedTiming> detailedTimings;
    std::vector<std::string> warnings;

    // Decodes raw bytes of any length. Throws ParseError, and only that, when
    // the structure is wrong.
    static EDID parse(std::span<const uint8_t> data);
    // The same, for bytes held in a string (as read from a file).
    static EDID parse(std::string_view bytes);

    bool operator==(const EDID&) const = default;
};

}  // namespace lumenta
