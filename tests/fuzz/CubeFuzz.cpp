// A .cube colour table; a table that reads is sampled at its corners and centre.
#include "DisplayCore/Codecs/CubeLUT.h"
#include "tests/fuzz/ReadBack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const lumenta::CubeLUT table = lumenta::CubeLUT::parse(lumenta::fuzz::bytesOf(data, size));
        for (const double v : {0.0, 0.5, 1.0}) (void)table.sample({v, v, v});
    } catch (const lumenta::CubeLUT::ParseError&) {
    }
    return 0;
}
