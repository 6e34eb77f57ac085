// settings.json, as SettingsStore reads it.
#include "DisplayCore/Persistence/Preferences.h"
#include "tests/fuzz/ReadBack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumenta::fuzz::readBack<lumenta::Preferences>(data, size,
                                                  [](const lumenta::Preferences& value) { value.validate(); });
    return 0;
}
