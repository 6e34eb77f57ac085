// A machine fixture of the simulated Mac.
#include "DisplayCore/Json/JsonError.h"
#include "Platform/Simulated/MachineFixture.h"
#include "tests/fuzz/ReadBack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Only JsonDecodingError counts as a rejected fixture; other exceptions escape, and a parsed
    // fixture is simply discarded.
    try {
        (void)lumenta::MachineFixture::parse(lumenta::fuzz::bytesOf(data, size));
    } catch (const lumenta::JsonDecodingError&) {
    }
    return 0;
}
