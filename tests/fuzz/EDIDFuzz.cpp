// An EDID blob.
#include "DisplayCore/Codecs/EDID.h"
#include "tests/fuzz/ReadBack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Only EDID::ParseError is caught, so any other exception escapes as a crash.
    try {
        (void)lumenta::EDID::parse(std::span<const uint8_t>(data, size));
    } catch (const lumenta::EDID::ParseError&) {
    }
    return 0;
}
