// settings.json, as SettingsStore reads it; what reads must also write the same
// bytes straight as text as through a tree.
#include "DisplayCore/Json/JsonWriter.h"
#include "DisplayCore/Persistence/Preferences.h"
#include "tests/fuzz/ReadBack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumenta::fuzz::readBack<lumenta::Preferences>(data, size, [](const lumenta::Preferences& value) {
        value.validate();
        const std::string text = lumenta::JSONFile::encode(value);
        if (text != lumenta::writeJson(lumenta::encodeJson(value))) {
            std::fprintf(stderr, "The text and the tree wrote different bytes:\n%s\n", text.c_str());
            std::abort();
        }
    });
    return 0;
}
