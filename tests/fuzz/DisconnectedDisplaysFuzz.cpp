// disconnected-displays.json, as DisconnectedDisplayStore reads it.
#include "DisplayCore/Persistence/DisconnectedDisplayRecord.h"
#include "tests/fuzz/ReadBack.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Decodes the bytes as a record list; whatever decodes must write, read back and rewrite
    // identically.
    lumenta::fuzz::readBack<std::vector<lumenta::DisconnectedDisplayRecord>>(data, size);
    return 0;
}
