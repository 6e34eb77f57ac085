// The simulated Mac's state file.
#include "Platform/Simulated/SimulatedState.h"
#include "tests/fuzz/ReadBack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumenta::fuzz::readBack<lumenta::SimulatedState>(data, size);
    return 0;
}
