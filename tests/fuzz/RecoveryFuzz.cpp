// recovery.json, as RecoveryStore reads it.
#include "DisplayCore/Persistence/RecoveryRecord.h"
#include "tests/fuzz/ReadBack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A single RecoveryRecord must decode, write and read back to the same bytes.
    lumenta::fuzz::readBack<lumenta::RecoveryRecord>(data, size);
    return 0;
}
