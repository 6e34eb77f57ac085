/*
 * Creates a system virtual display through the VirtualDisplayClasses interface. create first
 * checks its arguments with isValid and the required classes and selectors with isSupported. It
 * then fills a descriptor with the name, serial number, IDs, main queue, pixel maxima, physical
 * size and colour points, builds one mode object per mode, and makes the display before applying
 * the hiDPI and mode settings. Each failure returns null, with one of three fixed messages or a
 * message built from a PlatformException. The handle owns the display object, and close releases
 * it.
 */
#include "DisplayMac/VirtualDisplays/LUVirtualDisplayHandle.h"

#include "Platform/PlatformException.h"

#include <unicode/ustring.h>

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace lumenta {

namespace {

struct RequiredClass {
    const char* name;
    std::vector<const char*> selectors;
};

// Built once and checked in order; isSupported stops at the first missing class or selector.
const std::array<RequiredClass, 4>& requiredClasses() {
    static const std::array<RequiredClass, 4> classes{{
        {"CGVirtualDisplay", {"initWithDescriptor:", "applySettings:", "displayID"}},
        {"CGVirtualDisplayDescriptor",
         {"setName:", "setSerialNum:", "setSerialNumber:", "setVendorID:", "setProductID:", "setQueue:",
          "setMaxPixelsWide:", "setMaxPixelsHigh:", "setSizeInMillimeters:", "setRedPrimary:", "setGreenPrimary:",
          "setBluePrimary:", "setWhitePoint:"}},
        {"CGVirtualDisplayMode", {"initWithWidth:height:refreshRate:"}},
        {"CGVirtualDisplaySettings", {"setHiDPI:", "setModes:"}},
    }};
    return classes;
}

constexpr uint32_t kVendorID = 0x4C55;
constexpr uint32_t kProductID = 1;

const char* const kInvalid = "Invalid virtual display definition.";
const char* const kUnsupported = "This macOS version does not expose the required virtual display API.";
const char* const kRejected = "macOS rejected the virtual display or its settings.";

// The name's length in UTF-16 code units; an ill-formed byte counts as one.
int64_t utf16Length(const std::string& text) {
    // Sizes beyond int32 return -1, which fails validation. The call passes a null buffer of
    // capacity 0, so ICU only measures the text and reports U_BUFFER_OVERFLOW_ERROR, which counts
    // as success. For example, a 2-byte "é" measures 1 unit and a 4-byte emoji measures 2.
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) return -1;
    int32_t length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8WithSub(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                         &error);
    if (error != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(error)) return -1;
    return length;
}

double valueOf(const LUVirtualDisplayHandle::ModeDictionary& mode, const char* key) {
    const auto found = mode.find(key);
    // Because a missing key reads as 0, a mode with no width or height fails the 320 and 200
    // minimums in isValid.
    return found == mode.end() ? 0 : found->second;
}

bool isWhole(double value) { return std::floor(value) == value; }

bool isValid(const std::string& name, uint32_t serialNumber, bool hiDPI, double pixelsPerInch,
             const std::vector<LUVirtualDisplayHandle::ModeDictionary>& modes) {
    // Side limits are halved for hiDPI because create doubles each side for the pixel maxima;
    // either way the maxima stay at most 8192. A hiDPI mode 5000 wide is rejected.
    const double max = hiDPI ? 4096 : 8192;
    const int64_t length = utf16Length(name);
    if (length < 1 || length > 128) return false;
    if (serialNumber == 0) return false;
    // NaN fails the isfinite test before the range test.
    if (!std::isfinite(pixelsPerInch) || pixelsPerInch < 50 || pixelsPerInch > 400) return false;
    if (modes.empty() || modes.size() > 32) return false;
    for (const auto& mode : modes) {
        const double width = valueOf(mode, "width");
        const double height = valueOf(mode, "height");
        const double rate = valueOf(mode, "refreshRate");
        if (!std::isfinite(width) || !std::isfinite(height) || !std::isfinite(rate)) return false;
        if (!(width >= 320 && width <= max && isWhole(width))) return false;
        if (!(height >= 200 && height <= max && isWhole(height))) return false;
        // Refresh rates need not be whole numbers: 59.94 passes, and so does 24.
        if (!(rate >= 24 && rate <= 240)) return false;
    }
    return true;
}

}  // namespace

bool LUVirtualDisplayHandle::isSupported(VirtualDisplayClasses& classes) {
    for (const auto& required : requiredClasses()) {
        if (!classes.classExists(required.name)) return false;
        for (const char* selector : required.selectors) {
            if (!classes.instancesRespond(required.name, selector)) return false;
        }
    }
    return true;
}

std::unique_ptr<LUVirtualDisplayHandle> LUVirtualDisplayHandle::create(
    VirtualDisplayClasses& classes, const std::string& name, uint32_t serialNumber, bool hiDPI, double pixelsPerInch,
    const std::vector<ModeDictionary>& modes, std::optional<VirtualDisplayError>* error) {
    auto fail = [&](std::string message) -> std::unique_ptr<LUVirtualDisplayHandle> {
        // `error` may be null; the message is then dropped and only the null handle reports the
        // failure.
        if (error) *error = VirtualDisplayError(std::move(message));
        return nullptr;
    };
    try {
        if (!isValid(name, serialNumber, hiDPI, pixelsPerInch, modes)) return fail(kInvalid);
        if (!isSupported(classes)) return fail(kUnsupported);

        const ObjectRef descriptor = classes.makeDescriptor();
        if (!descriptor) return fail(kRejected);
        classes.setValue(descriptor, "name", name);
        classes.setValue(descriptor, "serialNum", serialNumber);
        // Both setters are listed in requiredClasses, so both are set with the same number.
        classes.setValue(descriptor, "serialNumber", serialNumber);
        classes.setValue(descriptor, "vendorID", kVendorID);
        classes.setValue(descriptor, "productID", kProductID);
        classes.setValue(descriptor, "queue", MainDispatchQueue{});

        // Validation above keeps every size a whole number within 320…8192.
        std::vector<ObjectRef> modeObjects;
        uint32_t maxWide = 0;
        uint32_t maxHigh = 0;
        const uint32_t factor = hiDPI ? 2 : 1;
        for (const auto& mode : modes) {
            const auto width = static_cast<uint32_t>(valueOf(mode, "width"));
            const auto height = static_cast<uint32_t>(valueOf(mode, "height"));
            ObjectRef object = classes.makeMode(width, height, valueOf(mode, "refreshRate"));
            if (!object) throw PlatformException("VirtualDisplayMode", "macOS rejected a virtual display mode.");
            modeObjects.push_back(std::move(object));
            // The maxima are taken over every mode, scaled by the hiDPI factor. For example, modes
            // of 1920×1080 and 2560×1440 with hiDPI give 5120×2880.
            maxWide = std::max(maxWide, width * factor);
            maxHigh = std::max(maxHigh, height * factor);
        }
        classes.setValue(descriptor, "maxPixelsWide", maxWide);
        classes.setValue(descriptor, "maxPixelsHigh", maxHigh);
        // Millimetres come from pixels at 25.4 mm per inch: 5120 pixels at 200 pixels per inch
        // gives 650.24 mm.
        classes.setSizeInMillimeters(descriptor, maxWide * 25.4 / pixelsPerInch, maxHigh * 25.4 / pixelsPerInch);
        classes.setColourPoint(descriptor, ColourPoint::redPrimary, {0.64, 0.33});
        classes.setColourPoint(descriptor, ColourPoint::greenPrimary, {0.30, 0.60});
        classes.setColourPoint(descriptor, ColourPoint::bluePrimary, {0.15, 0.06});
        classes.setColourPoint(descriptor, ColourPoint::whitePoint, {0.3127, 0.3290});

        ObjectRef display = classes.makeDisplay(descriptor);
        const ObjectRef settings = classes.makeSettings();
        if (settings) {
            classes.setValue(settings, "hiDPI", hiDPI);
            classes.setValue(settings, "modes", modeObjects);
        }
        // A null settings object is still passed to applySettings. A null display or a false
        // return both give kRejected.
        if (!display || !classes.applySettings(display, settings)) return fail(kRejected);
        const uint32_t displayID = classes.displayID(display);
        // 0 is refused because displayID() reads 0 once a handle is closed.
        if (displayID == 0) return fail(kRejected);
        return std::unique_ptr<LUVirtualDisplayHandle>(new LUVirtualDisplayHandle(std::move(display), displayID));
    } catch (const PlatformException& exception) {
        return fail("Virtual display API failed: " + exception.reason().value_or(exception.name()));
    }
}

void LUVirtualDisplayHandle::close() {
    // Releasing the reference drops the display; a second call finds it already empty and only
    // sets the ID to 0 again.
    display_.reset();
    displayID_ = 0;
}

}  // namespace lumenta
