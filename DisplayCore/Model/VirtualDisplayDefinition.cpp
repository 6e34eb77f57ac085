/*
 * Checks and serializes the definition of a software-only display. validate first tests the
 * definition as a whole: a nonzero serial, a density of 50 to 400 pixels per inch, 1 to 32 modes
 * without exact repeats, and a name the system can show. If any of these fails it throws one
 * shared message; otherwise it hands each mode to VirtualDisplayMode::validate with the hiDPI
 * flag. One template, given a lambda that picks the dimension, serves both maximum getters.
 */
#include "DisplayCore/Model/VirtualDisplayDefinition.h"

#include "DisplayCore/Json/JsonCoding.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Support/TextRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lumenta {

namespace {

constexpr double kMinimumPixelsPerInch = 50;
constexpr double kMaximumPixelsPerInch = 400;
constexpr size_t kMaximumModes = 32;

template <class Size>
int64_t maximumPixels(const VirtualDisplayDefinition& definition, Size size) {
    // Without modes the result is 0 rather than the int64_t minimum the loop starts from.
    if (definition.modes.empty()) return 0;
    int64_t largest = std::numeric_limits<int64_t>::min();
    for (const auto& mode : definition.modes) largest = std::max(largest, size(mode));
    if (!definition.hiDPI) return largest;
    // Doubling saturates at the ends of int64_t; only sizes no display can have get there.
    int64_t doubled = 0;
    // A largest width of 4096 with hiDPI gives 8192.
    if (__builtin_mul_overflow(largest, int64_t{2}, &doubled)) {
        return largest > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    }
    return doubled;
}

// A name the system can show: valid text, not blank, at most 128
// user-perceived characters counted with its white space, and no control or
// format character.
bool isValidName(const std::string& name) {
    // Because && stops early, the later text checks only ever see valid UTF-8.
    return TextRules::isValidUTF8(name) && !TextRules::containsControlCharacters(name) &&
           !TextRules::isBlank(name) && TextRules::characterCount(name) <= kVirtualDisplayNameLimit;
}

bool hasRepeatedMode(const std::vector<VirtualDisplayMode>& modes) {
    // At most 32 modes by the time this runs.
    for (size_t i = 0; i < modes.size(); ++i) {
        for (size_t j = i + 1; j < modes.size(); ++j) {
            // Modes compare exactly, so 60 and 60.0001 Hz are different modes and not a repeat.
            if (modes[i] == modes[j]) return true;
        }
    }
    return false;
}

}  // namespace

int64_t VirtualDisplayDefinition::maximumPixelWidth() const {
    return maximumPixels(*this, [](const VirtualDisplayMode& mode) { return mode.width; });
}

int64_t VirtualDisplayDefinition::maximumPixelHeight() const {
    return maximumPixels(*this, [](const VirtualDisplayMode& mode) { return mode.height; });
}

void VirtualDisplayDefinition::validate() const {
    const bool densityValid = std::isfinite(pixelsPerInch) && pixelsPerInch >= kMinimumPixelsPerInch &&
                              pixelsPerInch <= kMaximumPixelsPerInch;
    // The size limit is tested before hasRepeatedMode, so the pairwise scan never sees more than
    // 32 modes.
    const bool structureValid = serialNumber != 0 && densityValid && !modes.empty() &&
                                modes.size() <= kMaximumModes && !hasRepeatedMode(modes) && isValidName(name);
    // One message covers all these rules, so it does not say which one failed.
    if (!structureValid) throw DisplayError::invalid("Invalid virtual display name, serial, density, or mode list.");
    // Modes are checked only after the definition as a whole passes; the first failing mode
    // throws.
    for (const auto& mode : modes) mode.validate(hiDPI);
}

Json encodeJson(const VirtualDisplayDefinition& definition) {
    return Json{{"id", encodeJson(definition.id)},
                {"name", definition.name},
                {"serialNumber", definition.serialNumber},
                {"hiDPI", definition.hiDPI},
                {"pixelsPerInch", definition.pixelsPerInch},
                {"modes", encodeJsonArray(definition.modes)},
                {"connectAtLaunch", definition.connectAtLaunch}};
}

void decodeJson(const JsonReader& reader, VirtualDisplayDefinition& definition) {
    definition.id = reader["id"].uuid();
    definition.name = reader["name"].string();
    // A stored serial of 0 decodes without complaint; only validate refuses it.
    definition.serialNumber = reader["serialNumber"].uint32();
    definition.hiDPI = reader["hiDPI"].boolean();
    definition.pixelsPerInch = reader["pixelsPerInch"].number();
    definition.modes = reader["modes"].decodeArray<VirtualDisplayMode>();
    definition.connectAtLaunch = reader["connectAtLaunch"].boolean();
}

}  // namespace lumenta
