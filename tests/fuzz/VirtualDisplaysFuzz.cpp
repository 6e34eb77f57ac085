// virtual-displays.json, as VirtualDisplayStore reads it.
#include "DisplayCore/Persistence/VirtualDisplayCatalog.h"
#include "tests/fuzz/ReadBack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumenta::fuzz::readBack<lumenta::VirtualDisplayCatalog>(
        data, size, [](const lumenta::VirtualDisplayCatalog& value) { value.validate(); });
    return 0;
}
