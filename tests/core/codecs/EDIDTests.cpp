/*
 * Tests EDID::parse on blobs built in memory and on sample files from the shared data folder.
 * BlobBuilder starts from a fixed valid 128-byte base block and lets a test change single bytes,
 * the four 18-byte descriptor slots and the extension count. build() writes the slots at bytes 54,
 * 72, 90 and 108, appends the extension blocks and calls fixChecksums last, so every block sums to
 * zero. The structure tests fix the order in which parse refuses a blob, and the base-block and
 * descriptor tests fix how fields, text and timings are read and which warnings appear in which
 * order. The robustness tests feed truncated and random input, expecting an EDID or an
 * EDID::ParseError and nothing else.
 */
#include "DisplayCore/Codecs/EDID.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace lumenta {
namespace {

using Bytes = std::vector<uint8_t>;
using Descriptor = std::array<uint8_t, 18>;

// Expected warning texts, compared word for word with EDID::warnings. The extension warning
// appears once however many extension blocks follow, as the two-extension blob in
// ReadsEveryFieldOfAValidBlob shows.
const std::string kExtensionWarning =
    "Extension blocks are checksum-valid but are not decoded; additional modes and HDR/audio capabilities may be "
    "present.";
const std::string kRevisionWarning = "Newer EDID revision; only the EDID 1.4 base layout is interpreted.";

// Sets the last byte of every 128-byte block so the block sums to 0.
void fixChecksums(Bytes& blob) {
    // Only whole blocks are touched, so a trailing partial block keeps its bytes. Byte 127 of each
    // block becomes (256 − sum mod 256) mod 256: a sum of 300 leaves 44 and sets 212, and a sum
    // already a multiple of 256 sets 0.
    for (size_t block = 0; block + 128 <= blob.size(); block += 128) {
        unsigned sum = 0;
        for (size_t i = block; i < block + 127; ++i) sum += blob[i];
        blob[block + 127] = static_cast<uint8_t>((256 - sum % 256) % 256);
    }
}

// A dummy display descriptor (tag 0x10), as monitors put in unused slots.
Descriptor dummyDescriptor() {
    // Bytes 0–1 of zero give a zero pixel clock, which in the EDID layout separates such a
    // descriptor from a detailed timing. The bytes after the tag are value-initialized to zero.
    return {0, 0, 0, 0x10, 0};
}

Descriptor textDescriptor(uint8_t tag, const std::string& text) {
    // The tag goes in byte 3 and up to 13 text bytes go from byte 5. Shorter text is padded with
    // spaces (0x20), and longer text is cut at 13.
    Descriptor d{0, 0, 0, tag, 0};
    for (size_t i = 0; i < 13; ++i) d[5 + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : 0x20;
    return d;
}

// Packs a detailed timing in the EDID layout. The clock in 10 kHz units is a little-endian pair in
// bytes 0–1. The low bytes of width and horizontal blanking go in bytes 2 and 3, with their top
// four bits sharing byte 4; height and vertical blanking fill bytes 5–7 the same way, and bit 7 of
// byte 17 marks interlacing. For 1920 and 280, 0x780 and 0x118 give the bytes 0x80, 0x18 and 0x71.
Descriptor timingDescriptor(int clock10kHz, int width, int height, int hBlank, int vBlank, bool interlaced = false) {
    Descriptor d{};
    d[0] = static_cast<uint8_t>(clock10kHz & 0xFF);
    d[1] = static_cast<uint8_t>(clock10kHz >> 8);
    d[2] = static_cast<uint8_t>(width & 0xFF);
    d[3] = static_cast<uint8_t>(hBlank & 0xFF);
    d[4] = static_cast<uint8_t>(((width >> 8) << 4) | (hBlank >> 8));
    d[5] = static_cast<uint8_t>(height & 0xFF);
    d[6] = static_cast<uint8_t>(vBlank & 0xFF);
    d[7] = static_cast<uint8_t>(((height >> 8) << 4) | (vBlank >> 8));
    d[17] = interlaced ? 0x80 : 0x00;
    return d;
}

// A valid base block: manufacturer ABC, product 0x1234, serial 0x01020304,
// week 10 of 2020, EDID 1.4, digital, 60 × 34 cm, four dummy descriptors.
struct BlobBuilder {
    // All 128 bytes start at zero. The constructor fills the header and identity bytes, and
    // build() fills the descriptors, byte 126 and the checksums.
    Bytes bytes = Bytes(128, 0);
    std::array<Descriptor, 4> descriptors = {dummyDescriptor(), dummyDescriptor(), dummyDescriptor(),
                                             dummyDescriptor()};
    int extensions = 0;

    // Fills the fixed 8-byte header and the identity fields as the expected EDID values read them.
    // Bytes 8–9 hold 0x04, 0x43, read as ABC. The product 0x1234 is little-endian in bytes 10–11,
    // and the serial 0x01020304 is little-endian in bytes 12–15. Byte 16 is the week, and byte 17
    // holds 30, read as year 2020. Bytes 18–19 are version and revision, byte 20 is the input
    // byte, and bytes 21–22 give the size in centimeters.
    BlobBuilder() {
        const std::array<uint8_t, 8> header = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
        std::copy(header.begin(), header.end(), bytes.begin());
        bytes[8] = 0x04;
        bytes[9] = 0x43;
        bytes[10] = 0x34;
        bytes[11] = 0x12;
        bytes[12] = 0x04;
        bytes[13] = 0x03;
        bytes[14] = 0x02;
        bytes[15] = 0x01;
        bytes[16] = 10;
        bytes[17] = 30;
        bytes[18] = 1;
        bytes[19] = 4;
        bytes[20] = 0xA5;
        bytes[21] = 60;
        bytes[22] = 34;
    }

    // set, descriptor and withExtensions return the builder so calls chain. A byte written by set
    // survives build() unless it is inside a descriptor slot, is byte 126, or is a block's
    // checksum byte.
    BlobBuilder& set(size_t offset, uint8_t value) {
        bytes[offset] = value;
        return *this;
    }
    BlobBuilder& descriptor(size_t slot, const Descriptor& d) {
        descriptors[slot] = d;
        return *this;
    }
    BlobBuilder& withExtensions(int count) {
        extensions = count;
        return *this;
    }

    // The blob with descriptors, extension blocks and valid checksums.
    Bytes build() const {
        // Works on a copy, so one builder can be built again or changed further.
        Bytes blob = bytes;
        for (size_t slot = 0; slot < 4; ++slot) {
            std::copy(descriptors[slot].begin(), descriptors[slot].end(), blob.begin() + 54 + 18 * slot);
        }
        // Byte 126 states exactly the number of blocks appended, so the built length is 128 ×
        // (extensions + 1).
        blob[126] = static_cast<uint8_t>(extensions);
        for (int i = 0; i < extensions; ++i) {
            Bytes extension(128, 0);
            // Each extension block has only 0x02, 0x03 at its start and zeros after, which is
            // enough for a checksum-valid block that parse counts but does not decode.
            extension[0] = 0x02;
            extension[1] = 0x03;
            blob.insert(blob.end(), extension.begin(), extension.end());
        }
        // Checksums are fixed last, once every other byte of every block is final.
        fixChecksums(blob);
        return blob;
    }
};

// Returns the thrown ParseError, or nullopt when the blob parses.
std::optional<EDID::ParseError> parseError(const Bytes& blob) {
    try {
        EDID::parse(blob);
    } catch (const EDID::ParseError& error) {
        return error;
    }
    return std::nullopt;
}

// --- Structure ---------------------------------------------------------------

TEST(EDIDStructure, RefusesBrokenBlobsWithTheFirstFailingCheck) {
    const Bytes valid = BlobBuilder().build();
    const Bytes twoBlocks = BlobBuilder().withExtensions(1).build();

    // withByte edits a copy. Passing false for refixChecksums leaves the old checksum in place,
    // either to reach the checksum error or to show which check runs first.
    const auto withByte = [](Bytes blob, size_t offset, uint8_t value, bool refixChecksums) {
        blob[offset] = value;
        if (refixChecksums) fixChecksums(blob);
        return blob;
    };
    // Flipping byte 200 breaks only block 1, so the error must name block 1.
    Bytes badSecondBlock = twoBlocks;
    badSecondBlock[200] ^= 0x01;
    // 200 bytes are one whole block plus a partial one, not a multiple of 128.
    Bytes unpadded200 = valid;
    unpadded200.resize(200, 0);

    struct Case {
        const char* name;
        Bytes blob;
        EDID::ParseError error;
        const char* message;
    };
    // An empty, short or non-multiple blob fails on length. The header is checked before the count
    // in byte 126 is matched against the length. Then each block's checksum is checked, then
    // version byte 18, where only 1 passes. Last come the manufacturer letters: each 5-bit value
    // must be 1–26 and the top bit of byte 8 clear, so 0x04, 0x5B gives 1, 2 and 27 and is
    // refused.
    const std::vector<Case> cases = {
        {"empty", {}, EDID::ParseError::invalidLength(), "EDID length must match its declared 128-byte blocks."},
        {"127 bytes", Bytes(valid.begin(), valid.end() - 1), EDID::ParseError::invalidLength(),
         "EDID length must match its declared 128-byte blocks."},
        {"200 bytes", unpadded200, EDID::ParseError::invalidLength(),
         "EDID length must match its declared 128-byte blocks."},
        {"256 bytes declaring one block", withByte(twoBlocks, 126, 0, true), EDID::ParseError::invalidLength(),
         "EDID length must match its declared 128-byte blocks."},
        {"128 bytes declaring two blocks", withByte(valid, 126, 1, true), EDID::ParseError::invalidLength(),
         "EDID length must match its declared 128-byte blocks."},
        // The header is checked before the declared block count.
        {"bad header and count", withByte(withByte(twoBlocks, 126, 0, true), 7, 0xFF, true),
         EDID::ParseError::invalidHeader(), "Invalid EDID header."},
        {"bad base checksum", withByte(valid, 127, static_cast<uint8_t>(valid[127] + 1), false),
         EDID::ParseError::checksum(0), "EDID block 0 has an invalid checksum."},
        {"bad second block", badSecondBlock, EDID::ParseError::checksum(1), "EDID block 1 has an invalid checksum."},
        // Checksums are checked before the version.
        {"version 2, bad checksum", withByte(valid, 18, 2, false), EDID::ParseError::checksum(0),
         "EDID block 0 has an invalid checksum."},
        {"version 2", withByte(valid, 18, 2, true), EDID::ParseError::unsupportedVersion(2),
         "EDID version 2 is unsupported."},
        {"version 0", withByte(valid, 18, 0, true), EDID::ParseError::unsupportedVersion(0),
         "EDID version 0 is unsupported."},
        {"letter value 0", withByte(withByte(valid, 8, 0x00, false), 9, 0x00, true),
         EDID::ParseError::invalidManufacturer(), "EDID manufacturer identifier is invalid."},
        {"letter value 27", withByte(valid, 9, 0x5B, true), EDID::ParseError::invalidManufacturer(),
         "EDID manufacturer identifier is invalid."},
        {"reserved bit set", withByte(valid, 8, 0x84, true), EDID::ParseError::invalidManufacturer(),
         "EDID manufacturer identifier is invalid."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<EDID::ParseError> error = parseError(c.blob);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(*error, c.error);
        EXPECT_STREQ(error->what(), c.message);
    }
}

TEST(EDIDStructure, ErrorsCompareByCaseAndPayload) {
    // A checksum error carries its block index, so errors of one kind with different blocks are
    // unequal.
    EXPECT_EQ(EDID::ParseError::checksum(1), EDID::ParseError::checksum(1));
    EXPECT_FALSE(EDID::ParseError::checksum(1) == EDID::ParseError::checksum(2));
    EXPECT_FALSE(EDID::ParseError::checksum(2) == EDID::ParseError::unsupportedVersion(2));
    EXPECT_EQ(EDID::ParseError::unsupportedVersion(3).errorDescription(), "EDID version 3 is unsupported.");
}

// --- Base block --------------------------------------------------------------

TEST(EDIDBaseBlock, ReadsEveryFieldOfAValidBlob) {
    // Byte 20 = 0x0E makes digitalInput false. Slot 2 stays a dummy, and two extension blocks
    // still raise a single warning.
    const Bytes blob = BlobBuilder()
                           .set(20, 0x0E)  // analog
                           .descriptor(0, timingDescriptor(14850, 1920, 1080, 280, 45))
                           .descriptor(1, textDescriptor(0xFC, "Studio 27\n"))
                           .descriptor(3, textDescriptor(0xFF, "SN-0042\n"))
                           .withExtensions(2)
                           .build();
    // Text stops at the line feed. The timing gives 148,500,000 / ((1920 + 280) × (1080 + 45)) =
    // 148,500,000 / 2,475,000 = 60 Hz.
    const EDID expected{
        .manufacturer = "ABC",
        .productCode = 0x1234,
        .numericSerial = 0x01020304,
        .displayName = "Studio 27",
        .textSerial = "SN-0042",
        .manufactureWeek = 10,
        .year = 2020,
        .yearIsModelYear = false,
        .version = 1,
        .revision = 4,
        .widthCentimeters = 60,
        .heightCentimeters = 34,
        .digitalInput = false,
        .extensionCount = 2,
        .detailedTimings = {{.pixelClockHz = 148'500'000,
                             .width = 1920,
                             .height = 1080,
                             .horizontalBlanking = 280,
                             .verticalBlanking = 45,
                             .interlaced = false}},
        .warnings = {kExtensionWarning},
    };
    EXPECT_EQ(EDID::parse(blob), expected);
    EXPECT_DOUBLE_EQ(expected.detailedTimings[0].refreshRateHz(), 60.0);
}

TEST(EDIDBaseBlock, ReadsManufacturerLettersFromAllFifteenBits) {
    // Z (26), Y (25), X (24): 0b0 11010 11001 11000.
    EXPECT_EQ(EDID::parse(BlobBuilder().set(8, 0x6B).set(9, 0x38).build()).manufacturer, "ZYX");
    // 0x04, 0x43 is 0 00001 00010 00011, letters 1, 2 and 3, so a letter value of 1 reads as A.
    EXPECT_EQ(EDID::parse(BlobBuilder().set(8, 0x04).set(9, 0x43).build()).manufacturer, "ABC");
}

TEST(EDIDBaseBlock, WeekAndModelYearFollowByte16AndTheRevision) {
    struct Case {
        uint8_t week;
        uint8_t revision;
        std::optional<int64_t> manufactureWeek;
        bool yearIsModelYear;
    };
    // A week byte of 0xFF marks a model year only from revision 4 on, revision 5 included, and
    // then gives no week. Week 0 and anything above 54 give no week, while 1 to 54 are kept. The
    // year byte reads as 2020 in every case.
    const Case cases[] = {
        {0xFF, 4, std::nullopt, true}, {0xFF, 3, std::nullopt, false}, {0xFF, 5, std::nullopt, true},
        {0, 4, std::nullopt, false},   {1, 4, 1, false},                {54, 4, 54, false},
        {55, 4, std::nullopt, false},  {254, 4, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "week byte " << int{c.week} << ", revision " << int{c.revision});
        const EDID edid = EDID::parse(BlobBuilder().set(16, c.week).set(19, c.revision).build());
        EXPECT_EQ(edid.manufactureWeek, c.manufactureWeek);
        EXPECT_EQ(edid.yearIsModelYear, c.yearIsModelYear);
        EXPECT_EQ(edid.year, 2020);
    }
}

TEST(EDIDBaseBlock, HeaderWarningsComeFirstExtensionBeforeRevision) {
    // Revision 5 raises the revision warning but is still reported as 5. The width-0 timing in
    // slot 0 adds a warning at byte 54, which comes after both header warnings.
    const EDID edid = EDID::parse(BlobBuilder()
                                      .set(19, 5)
                                      .descriptor(0, timingDescriptor(100, 0, 480, 160, 45))
                                      .withExtensions(1)
                                      .build());
    EXPECT_EQ(edid.warnings, (std::vector<std::string>{kExtensionWarning, kRevisionWarning,
                                                       "Invalid detailed timing at byte 54."}));
    EXPECT_EQ(edid.revision, 5);
}

// --- Descriptors -------------------------------------------------------------

TEST(EDIDDescriptors, TextDescriptorsAreCutTrimmedAndChecked) {
    struct Case {
        const char* name;
        std::array<Descriptor, 4> descriptors;
        std::optional<std::string> displayName;
        std::optional<std::string> textSerial;
        std::vector<std::string> warnings;
    };
    const Descriptor dummy = dummyDescriptor();
    Descriptor nameWithNul = textDescriptor(0xFC, "Desk");
    // Text bytes start at byte 5, so index 9 is the byte right after Desk.
    nameWithNul[9] = 0x00;
    nameWithNul[10] = 0xC3;  // after the NUL: never read
    // The display name uses tag 0xFC and the text serial uses 0xFF. Text is cut at the first line
    // feed or NUL, and leading spaces are dropped. A byte outside 32–126 before the cut drops that
    // descriptor with a warning naming its slot's first byte (54, 72, 90 or 108). A later valid
    // descriptor of the same tag replaces an earlier one, and other tags are never checked.
    const std::vector<Case> cases = {
        {"spaces and line feed", {dummy, textDescriptor(0xFC, "  OFFICE 27\n"), dummy, dummy}, "OFFICE 27",
         std::nullopt, {}},
        {"non-ASCII before the line feed", {dummy, textDescriptor(0xFC, "OFFICE \xC3\n"), dummy, dummy},
         std::nullopt, std::nullopt, {"Non-ASCII descriptor at byte 72."}},
        {"control byte", {dummy, dummy, textDescriptor(0xFF, "AB\tC"), dummy}, std::nullopt, std::nullopt,
         {"Non-ASCII descriptor at byte 90."}},
        {"text cut at NUL", {nameWithNul, dummy, dummy, dummy}, "Desk", std::nullopt, {}},
        {"thirteen bytes, no terminator", {textDescriptor(0xFF, "ABCDEFGHIJKLM"), dummy, dummy, dummy},
         std::nullopt, "ABCDEFGHIJKLM", {}},
        {"only spaces gives an empty text", {textDescriptor(0xFC, "   \n"), dummy, dummy, dummy}, "",
         std::nullopt, {}},
        {"later descriptor of a tag wins",
         {textDescriptor(0xFC, "First\n"), textDescriptor(0xFF, "S1\n"), textDescriptor(0xFC, "Second\n"),
          textDescriptor(0xFF, "S2\n")},
         "Second", "S2", {}},
        {"invalid later text keeps the earlier one",
         {textDescriptor(0xFC, "Kept\n"), dummy, dummy, textDescriptor(0xFC, "Bad\x7F\n")}, "Kept", std::nullopt,
         {"Non-ASCII descriptor at byte 108."}},
        {"other tags are skipped silently",
         {textDescriptor(0xFE, "\x80\x81"), textDescriptor(0xFB, "x"), textDescriptor(0x00, "\xFF"), dummy},
         std::nullopt, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlobBuilder builder;
        for (size_t slot = 0; slot < 4; ++slot) builder.descriptor(slot, c.descriptors[slot]);
        const EDID edid = EDID::parse(builder.build());
        EXPECT_EQ(edid.displayName, c.displayName);
        EXPECT_EQ(edid.textSerial, c.textSerial);
        EXPECT_EQ(edid.warnings, c.warnings);
    }
}

TEST(EDIDDescriptors, DetailedTimingsNeedEveryDimension) {
    BlobBuilder builder;
    // Slot 0 has width 0 and slot 1 vertical blanking 0, so both are dropped with a warning. The
    // two kept timings stay in slot order.
    builder.descriptor(0, timingDescriptor(14850, 0, 1080, 280, 45))
        .descriptor(1, timingDescriptor(14850, 1920, 1080, 280, 0))
        .descriptor(2, timingDescriptor(7425, 1920, 1080, 280, 22, true))
        .descriptor(3, timingDescriptor(65535, 4095, 4095, 4095, 4095));
    const EDID edid = EDID::parse(builder.build());
    EXPECT_EQ(edid.warnings,
              (std::vector<std::string>{"Invalid detailed timing at byte 54.", "Invalid detailed timing at byte 72."}));
    ASSERT_EQ(edid.detailedTimings.size(), 2u);
    EXPECT_TRUE(edid.detailedTimings[0].interlaced);
    EXPECT_EQ(edid.detailedTimings[0].verticalBlanking, 22);
    // Interlacing is not taken into account.
    EXPECT_NEAR(edid.detailedTimings[0].refreshRateHz(), 74'250'000.0 / (2200.0 * 1102.0), 1e-9);
    // Every 12-bit field at its largest, 4095, and a clock of 65535 × 10 kHz = 655,350,000 Hz
    // decode without loss.
    EXPECT_EQ(edid.detailedTimings[1],
              (EDID::DetailedTiming{.pixelClockHz = 655'350'000,
                                    .width = 4095,
                                    .height = 4095,
                                    .horizontalBlanking = 4095,
                                    .verticalBlanking = 4095,
                                    .interlaced = false}));
}

TEST(EDIDDescriptors, ReservedBytesMustBeZeroExceptRangeLimitFlagsFromRevision4) {
    // Bytes 2 and 4 of a monitor descriptor are reserved. Setting either makes it malformed, with
    // a warning at its slot's first byte, 72 for slot 1.
    Descriptor nameWithByte2 = textDescriptor(0xFC, "Name\n");
    nameWithByte2[2] = 0x01;
    Descriptor nameWithByte4 = textDescriptor(0xFC, "Name\n");
    nameWithByte4[4] = 0x01;
    // Range limits of a 48–165 Hz, 260 kHz monitor: byte 4 flags a horizontal
    // offset of 255 kHz.
    const Descriptor rangeLimitsWithOffsets = {0, 0, 0, 0xFD, 0x0C, 0x30, 0xA5, 0x05, 0x05, 0x50, 0x01, 0x0A,
                                               0x20, 0x20, 0x20, 0x20, 0x20, 0x20};
    Descriptor rangeLimitsWithByte2 = rangeLimitsWithOffsets;
    rangeLimitsWithByte2[2] = 0x01;

    struct Case {
        const char* name;
        Descriptor descriptor;
        uint8_t revision;
        std::vector<std::string> warnings;
    };
    const std::string malformed = "Malformed monitor descriptor at byte 72.";
    // Tag 0xFD may carry flags in byte 4 from revision 4 on, so revision 3 calls it malformed and
    // revision 5 raises only the revision warning. Byte 2 stays reserved at any revision. No case
    // yields a display name, because a malformed name is dropped.
    const std::vector<Case> cases = {
        {"byte 2 of a name", nameWithByte2, 4, {malformed}},
        {"byte 4 of a name", nameWithByte4, 4, {malformed}},
        {"range limit flags, revision 4", rangeLimitsWithOffsets, 4, {}},
        {"range limit flags, revision 5", rangeLimitsWithOffsets, 5, {kRevisionWarning}},
        {"range limit flags, revision 3", rangeLimitsWithOffsets, 3, {malformed}},
        {"byte 2 of range limits, revision 4", rangeLimitsWithByte2, 4, {malformed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EDID edid = EDID::parse(BlobBuilder().set(19, c.revision).descriptor(1, c.descriptor).build());
        EXPECT_EQ(edid.warnings, c.warnings);
        EXPECT_EQ(edid.displayName, std::nullopt);
    }
}

// --- Real monitors -----------------------------------------------------------

std::filesystem::path edidFolder() {
    // LUMENTA_SHARED_DATA_DIR comes from the build. Tests that read samples skip when the folder
    // is missing.
    return std::filesystem::path(LUMENTA_SHARED_DATA_DIR) / "edid";
}

struct Timing {
    int64_t width;
    int64_t height;
    double refreshRateHz;  // as edid-decode prints it, six decimals
};

// The field order matches the brace lists in realSamples, so reordering fields changes what every
// entry means.
struct RealSample {
    const char* file;
    const char* note;
    std::string manufacturer;
    uint16_t productCode;
    uint32_t numericSerial;
    std::optional<int64_t> week;
    int64_t year;
    int64_t revision;
    int64_t widthCentimeters;
    int64_t heightCentimeters;
    bool digitalInput;
    int64_t extensionCount;
    std::optional<std::string> displayName;
    std::optional<std::string> textSerial;
    std::vector<Timing> timings;
};

// Facts written down from edid-decode's output for each file.
const std::vector<RealSample>& realSamples() {
    // A function-local static builds the table once, on first use.
    static const std::vector<RealSample> samples = {
        {"v14_base_only/1DDF7DBC1B9E.bin", "EDID 1.4, name padded with spaces", "GSM", 22539, 16843009, 11, 2011, 4,
         51, 29, true, 0, "IPS236", "Serial_Number", {{1920, 1080, 60.0}}},
        {"analog/44FA2C5C529F.bin", "analog input", "SAM", 685, 1212231993, 29, 2008, 3, 41, 27, false, 0,
         "SyncMaster", "H9FQ717913", {{1440, 900, 59.887445}}},
        {"v13_base_only/A6550885EFE1.bin", "name split over two descriptors, no detailed timing", "TAR", 3125, 2449,
         28, 2005, 3, 38, 30, false, 0, "ry LCD 19-3", "C35528002449", {}},
        {"hdr_static/68B2598979FA.bin", "260 kHz range limits using the byte-4 offset flags", "GSM", 30566, 499829,
         9, 2021, 4, 70, 39, true, 2, "LG ULTRAGEAR", "109NTZNEP829", {{2560, 1440, 119.997589}}},
        {"old_v10_v12/4705A34CD0A8.bin", "EDID 1.1, no week, text only in unspecified descriptors", "LPL", 59136, 0,
         std::nullopt, 2007, 1, 30, 19, true, 0, std::nullopt, std::nullopt, {{1280, 800, 59.909545}}},
        {"displayid_ext/0CBD0B0E7A82.bin", "serial number with all bits set", "GBT", 17152, 4294967295u, 20, 2021, 3,
         60, 34, true, 2, "AORUS FV43U", "21200B000600", {{3840, 2160, 60.0}}},
        {"hdr_static/6663B4193D92.bin", "two detailed timings, 144 Hz first", "GSM", 23474, 234616, 7, 2021, 4, 53,
         30, true, 1, "LG ULTRAGEAR", std::nullopt, {{1920, 1080, 143.981451}, {1920, 1080, 60.0}}},
        {"bad_checksum/DD423164E956.bin", "only the DisplayID section's own checksum is wrong", "CSO", 5142, 0,
         std::nullopt, 2022, 4, 30, 19, true, 1, std::nullopt, std::nullopt, {{2880, 1800, 60.000966}}},
    };
    return samples;
}

TEST(EDIDRealSamples, MatchTheFactsEdidDecodePrints) {
    if (!std::filesystem::is_directory(edidFolder())) GTEST_SKIP() << "no shared EDID samples";
    // Each sample must match every listed field, with the refresh within 5e-7, enough for values
    // printed to six decimals. The only allowed warning is the extension one, and only when
    // extensions exist.
    for (const RealSample& s : realSamples()) {
        SCOPED_TRACE(testing::Message() << s.file << " (" << s.note << ")");
        const EDID edid = EDID::parse(test::readFileBytes(edidFolder() / s.file));
        EXPECT_EQ(edid.manufacturer, s.manufacturer);
        EXPECT_EQ(edid.productCode, s.productCode);
        EXPECT_EQ(edid.numericSerial, s.numericSerial);
        EXPECT_EQ(edid.manufactureWeek, s.week);
        EXPECT_EQ(edid.year, s.year);
        EXPECT_FALSE(edid.yearIsModelYear);
        EXPECT_EQ(edid.version, 1);
        EXPECT_EQ(edid.revision, s.revision);
        EXPECT_EQ(edid.widthCentimeters, s.widthCentimeters);
        EXPECT_EQ(edid.heightCentimeters, s.heightCentimeters);
        EXPECT_EQ(edid.digitalInput, s.digitalInput);
        EXPECT_EQ(edid.extensionCount, s.extensionCount);
        EXPECT_EQ(edid.displayName, s.displayName);
        EXPECT_EQ(edid.textSerial, s.textSerial);
        ASSERT_EQ(edid.detailedTimings.size(), s.timings.size());
        for (size_t i = 0; i < s.timings.size(); ++i) {
            EXPECT_EQ(edid.detailedTimings[i].width, s.timings[i].width);
            EXPECT_EQ(edid.detailedTimings[i].height, s.timings[i].height);
            EXPECT_NEAR(edid.detailedTimings[i].refreshRateHz(), s.timings[i].refreshRateHz, 5e-7);
        }
        const std::vector<std::string> headerOnly =
            s.extensionCount > 0 ? std::vector<std::string>{kExtensionWarning} : std::vector<std::string>{};
        EXPECT_EQ(edid.warnings, headerOnly);
    }
}

// Every sample of every kind: the folder says what must hold.
TEST(EDIDRealSamples, EveryKindParsesAsItsFolderSays) {
    if (!std::filesystem::is_directory(edidFolder())) GTEST_SKIP() << "no shared EDID samples";
    size_t seen = 0;
    // The parent folder's name is the kind of sample and decides which extra checks apply.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(edidFolder())) {
        if (!entry.is_regular_file() || entry.path().extension() != ".bin") continue;
        ++seen;
        const std::string kind = entry.path().parent_path().filename().string();
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(kind + "/" + name);
        const std::string bytes = test::readFileBytes(entry.path());
        // Files in bad_checksum must fail on block 1's checksum. DD423164E956 is the exception:
        // its block checksums hold, so it parses like the others.
        if (kind == "bad_checksum" && name != "DD423164E956") {
            try {
                EDID::parse(bytes);
                ADD_FAILURE() << "parsed";
            } catch (const EDID::ParseError& error) {
                EXPECT_EQ(error, EDID::ParseError::checksum(1));
            }
            continue;
        }
        const EDID edid = EDID::parse(bytes);
        // Every parsed sample declares exactly the blocks it has.
        EXPECT_EQ(static_cast<size_t>(edid.extensionCount + 1) * 128, bytes.size());
        // Real monitors raise no descriptor warning, including EDID 1.4 range
        // limits whose byte 4 carries rate offsets.
        for (const std::string& warning : edid.warnings) {
            EXPECT_TRUE(warning == kExtensionWarning) << warning;
        }
        if (kind == "v13_base_only") {
            EXPECT_EQ(edid.revision, 3);
        }
        if (kind == "v14_base_only" || kind == "v14_cta") {
            EXPECT_EQ(edid.revision, 4);
        }
        if (kind == "old_v10_v12") {
            EXPECT_LE(edid.revision, 2);
        }
        if (kind.ends_with("base_only")) {
            EXPECT_EQ(edid.extensionCount, 0);
        }
        if (kind == "displayid_ext" || kind == "hdr_static" || kind == "v14_cta") {
            EXPECT_GE(edid.extensionCount, 1);
        }
        if (kind == "no_product_name") {
            EXPECT_EQ(edid.displayName, std::nullopt);
        }
        if (kind == "analog") {
            EXPECT_FALSE(edid.digitalInput);
        }
    }
    // Without this check, a folder with no .bin files would pass without testing anything.
    EXPECT_GT(seen, 0u);
}

// --- Robustness (run under the sanitizers) -----------------------------------

// Parsing either succeeds or throws EDID::ParseError; anything else escapes
// and fails the test.
std::optional<EDID> parseOrNothing(const Bytes& blob) {
    try {
        return EDID::parse(blob);
    } catch (const EDID::ParseError&) {
        return std::nullopt;
    }
}

// Checks what any parsed EDID must hold: a three-letter manufacturer, finite positive refresh
// rates, and texts of at most 13 printable ASCII characters.
void expectSoundContent(const EDID& edid) {
    EXPECT_EQ(edid.manufacturer.size(), 3u);
    for (const EDID::DetailedTiming& timing : edid.detailedTimings) {
        EXPECT_TRUE(std::isfinite(timing.refreshRateHz()));
        EXPECT_GT(timing.refreshRateHz(), 0.0);
    }
    for (const auto& text : {edid.displayName, edid.textSerial}) {
        if (!text) continue;
        EXPECT_LE(text->size(), 13u);
        for (char c : *text) EXPECT_TRUE(c >= 32 && c <= 126);
    }
}

TEST(EDIDRobustness, EveryLengthUpTo512Bytes) {
    // Three extensions make 4 blocks, which is 512 bytes.
    const Bytes full = BlobBuilder().withExtensions(3).build();
    ASSERT_EQ(full.size(), 512u);
    // Each prefix is first tried as it is, with byte 126 still declaring 3 extensions, so only the
    // full 512 bytes parse.
    for (size_t length = 0; length <= 512; ++length) {
        SCOPED_TRACE(length);
        Bytes prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(parseOrNothing(prefix).has_value(), length == 512);
        // The same prefix declaring exactly its whole blocks.
        if (length >= 128) {
            // For lengths of 128 or more, byte 126 is set to whole blocks minus one, so 300 bytes
            // declares 1. fixChecksums reseals the whole blocks, so 256 parses while 300 still
            // fails on its partial block. Prefixes below 128 stay as they are and still fail.
            prefix[126] = static_cast<uint8_t>(length / 128 - 1);
            fixChecksums(prefix);
        }
        EXPECT_EQ(parseOrNothing(prefix).has_value(), length >= 128 && length % 128 == 0);
    }
}

TEST(EDIDRobustness, EveryTruncatedRealSampleIsRefusedForItsLength) {
    if (!std::filesystem::is_directory(edidFolder())) GTEST_SKIP() << "no shared EDID samples";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(edidFolder())) {
        if (!entry.is_regular_file() || entry.path().extension() != ".bin") continue;
        SCOPED_TRACE(entry.path().string());
        const std::string bytes = test::readFileBytes(entry.path());
        // Every prefix of a real sample must fail with invalidLength, never reaching the checksum
        // or content checks.
        for (size_t length = 0; length < bytes.size(); ++length) {
            try {
                EDID::parse(std::string_view(bytes).substr(0, length));
                ADD_FAILURE() << "a prefix of " << length << " bytes parsed";
            } catch (const EDID::ParseError& error) {
                EXPECT_EQ(error, EDID::ParseError::invalidLength()) << length;
            }
        }
    }
}

TEST(EDIDRobustness, RandomBytesAndRandomDescriptors) {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<size_t> length(0, 600);
    // Random bytes of length 0–600 must not parse, since a blob needs the fixed 8-byte header and
    // valid block checksums.
    for (int round = 0; round < 2000; ++round) {
        Bytes blob(length(random));
        for (uint8_t& b : blob) b = static_cast<uint8_t>(byte(random));
        EXPECT_FALSE(parseOrNothing(blob).has_value());
    }
    // A valid frame around random content, so the descriptors are decoded.
    size_t parsed = 0;
    // Keeps the builder's header and byte 126 = 0, randomizes bytes 8–125, forces version 1 so the
    // version check passes, and reseals. Rounds that also pass the manufacturer check go on to
    // descriptor decoding.
    for (int round = 0; round < 5000; ++round) {
        Bytes blob = BlobBuilder().build();
        for (size_t i = 8; i < 126; ++i) blob[i] = static_cast<uint8_t>(byte(random));
        blob[18] = 1;
        fixChecksums(blob);
        if (std::optional<EDID> edid = parseOrNothing(blob)) {
            ++parsed;
            expectSoundContent(*edid);
        }
    }
    // At least one of the 5000 rounds must parse, or expectSoundContent would never run.
    EXPECT_GT(parsed, 0u);
}

}  // namespace
}  // namespace lumenta
