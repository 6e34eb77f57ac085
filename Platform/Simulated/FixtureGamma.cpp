/*
 * Decodes a display's "gamma" object into FixtureGamma, setting only the fields the object names
 * and keeping the struct's defaults for the rest; each number is range-checked and a bad one fails
 * through its reader.
 */
#include "Platform/Simulated/FixtureGamma.h"

#include "DisplayCore/Json/JsonReader.h"

#include <string>

namespace lumenta {

namespace {

// Bounded, so that every value converts to a float.
double numberBetween(const JsonReader& reader, double lowest, double highest) {
    const double value = reader.number();
    // The negated range test also fails a NaN; the message casts the bounds to int, which prints
    // -1 and 1 exactly for the offset range.
    if (!(value >= lowest && value <= highest)) {
        reader.fail("must be between " + std::to_string(static_cast<int>(lowest)) + " and " +
                    std::to_string(static_cast<int>(highest)));
    }
    return value;
}

}  // namespace

void decodeJson(const JsonReader& reader, FixtureGamma& gamma) {
    if (auto entries = reader.optional("entries")) {
        gamma.entries = entries->int64();
        if (gamma.entries < 1 || gamma.entries > 1024) entries->fail("must be between 1 and 1024");
    }
    if (auto peak = reader.optional("peak")) gamma.peak = numberBetween(*peak, 0, 16);
    if (auto startPeak = reader.optional("startPeak")) gamma.startPeak = numberBetween(*startPeak, 0, 16);
    if (auto offset = reader.optional("readBackOffset")) gamma.readBackOffset = numberBetween(*offset, -1, 1);
}

}  // namespace lumenta
