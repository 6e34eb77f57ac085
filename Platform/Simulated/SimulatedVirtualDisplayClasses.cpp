/*
 * Simulates the private virtual-display classes. Descriptor, settings and mode objects are plain
 * in-process objects that collect values. A display object writes a VirtualDisplayRecord into this
 * process's layer of the shared state. Most entry points start with intercept, so the call is
 * journalled and may be failed by a fault before any argument check. A fixed selector table
 * decides what each class answers, and the fixture can remove whole classes or single selectors. A
 * display goes online once applySettings sets onlineAt, and it is marked gone when its last
 * reference is released, each after a delay set by the fixture.
 */
#include "Platform/Simulated/SimulatedVirtualDisplayClasses.h"

#include "Platform/PlatformException.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "Platform/Simulated/SimulatedText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace lumenta {

namespace {

using simtext::text;

// Lists the classes and the selectors their instances answer. classExists and instancesRespond
// read it, and setValue throws for any setter that is not listed. The std::less<> comparator lets
// string_view look-ups work without building a string.
const std::map<std::string, std::set<std::string>, std::less<>>& selectors() {
    // A function-local static, so the table is built once, on first use.
    static const std::map<std::string, std::set<std::string>, std::less<>> table{
        {"CGVirtualDisplay", {"initWithDescriptor:", "applySettings:", "displayID"}},
        {"CGVirtualDisplayDescriptor",
         {"setName:", "setSerialNum:", "setSerialNumber:", "setVendorID:", "setProductID:", "setQueue:",
          "setMaxPixelsWide:", "setMaxPixelsHigh:", "setSizeInMillimeters:", "setRedPrimary:", "setGreenPrimary:",
          "setBluePrimary:", "setWhitePoint:"}},
        {"CGVirtualDisplayMode", {"initWithWidth:height:refreshRate:"}},
        {"CGVirtualDisplaySettings", {"setHiDPI:", "setModes:"}},
    };
    return table;
}

struct Descriptor : PlatformObject {
    // Keyed values from setValue, stored under the key as given, such as "name" or
    // "maxPixelsWide". makeDisplay reads and type-checks them.
    std::map<std::string, KeyedValue> values;
    double widthMillimetres = 0;
    double heightMillimetres = 0;
};

struct Settings : PlatformObject {
    bool hiDPI = false;
    // Kept as generic objects. applySettings refuses the settings if any of them is not a Mode.
    std::vector<ObjectRef> modes;
};

struct Mode : PlatformObject {
    uint32_t width = 0;
    uint32_t height = 0;
    double refreshRate = 0;
};

// Releasing the last reference removes the virtual display.
struct VirtualDisplay : PlatformObject {
    // The destructor needs the Mac to journal and update state, so the display holds a shared
    // pointer to keep the Mac alive.
    std::shared_ptr<SimulatedMac> mac;
    DisplayID id = 0;

    ~VirtualDisplay() override {
        mac->record("CGVirtualDisplay.dealloc", {simtext::id(id)});
        const int64_t now = mac->now();
        const SettleDelay delay = mac->fixture().settleDelay("virtualDisplayOffline", id);
        const ProcessIdentity self = ProcessIdentity::current();
        // A state that cannot be written keeps the display until this process ends.
        mac->update([&](SimulatedState& state) {
            // Only this process's layer is searched. A matching record is marked released with
            // goneAt set one offline delay after now, instead of being erased at once.
            for (auto& record : state.layer(self).virtualDisplays) {
                if (record.id != id) continue;
                record.released = true;
                record.goneAt = delay.after(now);
            }
            return true;
        });
        // Announced after the update so listeners see the released record.
        mac->announceChanges();
    }
};

// Gives the class name used in journal call names and exception texts. An object of any other type
// reports NSObject, which answers no selector in the table.
std::string className(const ObjectRef& object) {
    if (dynamic_cast<const Descriptor*>(object.get())) return "CGVirtualDisplayDescriptor";
    if (dynamic_cast<const Settings*>(object.get())) return "CGVirtualDisplaySettings";
    if (dynamic_cast<const Mode*>(object.get())) return "CGVirtualDisplayMode";
    if (dynamic_cast<const VirtualDisplay*>(object.get())) return "CGVirtualDisplay";
    return "NSObject";
}

// Builds the key-value setter, so "name" becomes "setName:". The size check skips capitalising for
// an empty key, whose setter "set:" has no fourth character.
std::string setterFor(std::string_view key) {
    std::string setter = "set" + std::string(key) + ":";
    if (setter.size() > 4) setter[3] = static_cast<char>(std::toupper(static_cast<unsigned char>(setter[3])));
    return setter;
}

// Journal text for a keyed value. A list shows only its length, such as "2 objects".
std::string describe(const KeyedValue& value) {
    struct Visitor {
        std::string operator()(const std::string& text) const { return simtext::text(std::string_view(text)); }
        std::string operator()(uint32_t number) const { return simtext::text(number); }
        std::string operator()(bool flag) const { return simtext::text(flag); }
        std::string operator()(MainDispatchQueue) const { return "main queue"; }
        std::string operator()(const std::vector<ObjectRef>& list) const {
            return std::to_string(list.size()) + " objects";
        }
    };
    return std::visit(Visitor{}, value);
}

const char* pointName(ColourPoint point) {
    switch (point) {
        case ColourPoint::redPrimary: return "setRedPrimary:";
        case ColourPoint::greenPrimary: return "setGreenPrimary:";
        case ColourPoint::bluePrimary: return "setBluePrimary:";
        case ColourPoint::whitePoint: return "setWhitePoint:";
    }
    // Reached only for a value outside the four enumerators. The white point's selector is used
    // then.
    return "setWhitePoint:";
}

// Throws an exception whose name and message follow the Objective-C runtime's form for an unknown
// selector.
[[noreturn]] void unrecognised(const std::string& cls, const std::string& selector) {
    throw PlatformException("NSInvalidArgumentException",
                            "-[" + cls + " " + selector + "]: unrecognized selector sent to instance");
}

template <class T>
T* as(const ObjectRef& object, const std::string& selector) {
    auto* typed = dynamic_cast<T*>(object.get());
    if (!typed) unrecognised(className(object), selector);
    return typed;
}

}  // namespace

bool SimulatedVirtualDisplayClasses::intercept(const std::string& call, const std::vector<std::string>& arguments) {
    // Journalled before the fault check, so refused and failed calls still appear in the journal.
    mac_->record(call, arguments);
    const auto fault = mac_->fault(call, std::nullopt);
    if (!fault) return false;
    // raise either throws for an exception fault or returns, in which case the call is refused.
    SimulatedMac::raise(*fault);
    return true;
}

bool SimulatedVirtualDisplayClasses::classExists(std::string_view name) {
    mac_->record("NSClassFromString", {text(name)});
    // A fault takes the class away, as a system update under a running app could.
    if (mac_->fault("NSClassFromString", std::nullopt)) return false;
    const auto& missing = mac_->fixture().virtualDisplays.missingClasses;
    // The class must be in the table and not listed as missing in the fixture.
    return selectors().contains(name) && std::find(missing.begin(), missing.end(), name) == missing.end();
}

bool SimulatedVirtualDisplayClasses::instancesRespond(std::string_view name, std::string_view selector) {
    // Not routed through intercept, so this query can never be faulted. It is still journalled,
    // including when setValue calls it.
    mac_->record("instancesRespondToSelector", {text(name), text(selector)});
    const auto& fixture = mac_->fixture().virtualDisplays;
    // A missing class answers no selector, even one the table lists for it.
    if (std::find(fixture.missingClasses.begin(), fixture.missingClasses.end(), name) !=
        fixture.missingClasses.end()) {
        return false;
    }
    const auto found = selectors().find(name);
    if (found == selectors().end() || !found->second.contains(std::string(selector))) return false;
    // The fixture removes single selectors as (class, selector) pairs. Removing one selector
    // leaves the class's other selectors answering.
    return std::none_of(fixture.missingSelectors.begin(), fixture.missingSelectors.end(), [&](const auto& pair) {
        return pair.first == name && pair.second == selector;
    });
}

ObjectRef SimulatedVirtualDisplayClasses::makeDescriptor() {
    if (intercept("CGVirtualDisplayDescriptor.init", {})) return nullptr;
    return std::make_shared<Descriptor>();
}

ObjectRef SimulatedVirtualDisplayClasses::makeSettings() {
    if (intercept("CGVirtualDisplaySettings.init", {})) return nullptr;
    return std::make_shared<Settings>();
}

ObjectRef SimulatedVirtualDisplayClasses::makeMode(uint32_t width, uint32_t height, double refreshRate) {
    if (intercept("CGVirtualDisplayMode.initWithWidth:height:refreshRate:",
                  {text(width), text(height), text(refreshRate)})) {
        return nullptr;
    }
    // Checked after the fault, and gives no object instead of throwing. Writing !(refreshRate > 0)
    // also rejects NaN, and isfinite rejects infinity.
    if (width == 0 || height == 0 || !(refreshRate > 0) || !std::isfinite(refreshRate)) return nullptr;
    auto mode = std::make_shared<Mode>();
    mode->width = width;
    mode->height = height;
    mode->refreshRate = refreshRate;
    return mode;
}

void SimulatedVirtualDisplayClasses::setValue(const ObjectRef& object, std::string_view key, KeyedValue value) {
    const std::string cls = className(object);
    const std::string setter = setterFor(key);
    // The journal name is built from the object's class and setter, such as
    // "CGVirtualDisplayDescriptor.setName:", so a fixture can fail one key on one class.
    if (intercept(cls + "." + setter, {describe(value)})) return;
    // Goes through the journalled instancesRespond, so a rejected key also leaves an
    // instancesRespondToSelector entry in the journal.
    if (!instancesRespond(cls, setter)) {
        throw PlatformException("NSUnknownKeyException", "[<" + cls + "> setValue:forUndefinedKey:]: this class is not "
                                                         "key value coding-compliant for the key " +
                                                             std::string(key) + ".");
    }
    // Settings objects take a value only under the exact keys "hiDPI" and "modes", with the
    // matching variant type.
    if (auto* settings = dynamic_cast<Settings*>(object.get())) {
        if (key == "hiDPI" && std::holds_alternative<bool>(value)) {
            settings->hiDPI = std::get<bool>(value);
        } else if (key == "modes" && std::holds_alternative<std::vector<ObjectRef>>(value)) {
            settings->modes = std::get<std::vector<ObjectRef>>(value);
        } else {
            // A key whose setter is answered but whose spelling or value type differs ends here,
            // for example hiDPI given a number.
            throw PlatformException("NSInvalidArgumentException", "Wrong value type for the key " + std::string(key) + ".");
        }
        return;
    }
    // Descriptors store any value type under any answered key. Types are checked only when
    // makeDisplay reads the values.
    as<Descriptor>(object, setter)->values[std::string(key)] = std::move(value);
}

void SimulatedVirtualDisplayClasses::setSizeInMillimeters(const ObjectRef& descriptor, double width, double height) {
    if (intercept("CGVirtualDisplayDescriptor.setSizeInMillimeters:", {text(width), text(height)})) return;
    auto* typed = as<Descriptor>(descriptor, "setSizeInMillimeters:");
    typed->widthMillimetres = width;
    typed->heightMillimetres = height;
}

void SimulatedVirtualDisplayClasses::setColourPoint(const ObjectRef& descriptor, ColourPoint point,
                                                    Chromaticity value) {
    const std::string selector = pointName(point);
    if (intercept("CGVirtualDisplayDescriptor." + selector, {text(value.x), text(value.y)})) return;
    // The call has no effect beyond the journal entry and this type check. The chromaticity is not
    // stored.
    as<Descriptor>(descriptor, selector);
}

ObjectRef SimulatedVirtualDisplayClasses::makeDisplay(const ObjectRef& descriptor) {
    if (intercept("CGVirtualDisplay.initWithDescriptor:", {})) return nullptr;
    const auto* typed = as<Descriptor>(descriptor, "initWithDescriptor:");
    // A missing key, or one holding a non-number, reads as 0. So serial, vendor and product
    // default to 0, and a missing maximum size refuses the display below.
    auto number = [&](const char* key) -> uint32_t {
        auto found = typed->values.find(key);
        return found != typed->values.end() && std::holds_alternative<uint32_t>(found->second)
                   ? std::get<uint32_t>(found->second)
                   : 0;
    };
    auto name = typed->values.find("name");
    // A string name and non-zero maximum pixel sizes are required. Without them no display is made
    // and no state is written.
    if (name == typed->values.end() || !std::holds_alternative<std::string>(name->second) ||
        number("maxPixelsWide") == 0 || number("maxPixelsHigh") == 0) {
        return nullptr;
    }

    // New displays go to the right of everything on screen.
    double right = 0;
    const auto machine = mac_->sharedView();
    for (const auto& display : machine->displays) {
        // Only active displays count. For example, displays at x 0 width 1512 and at x 1512 width
        // 1920 put the new origin at x 3432. The 1e9 cap keeps the int32 cast in range.
        if (display.active) right = std::max(right, display.bounds.x + display.bounds.width);
    }
    VirtualDisplayRecord record{.name = std::get<std::string>(name->second),
                                .serialNumber = number("serialNumber"),
                                .vendorID = number("vendorID"),
                                .productID = number("productID"),
                                .maxPixelsWide = number("maxPixelsWide"),
                                .maxPixelsHigh = number("maxPixelsHigh"),
                                .widthMillimetres = typed->widthMillimetres,
                                .heightMillimetres = typed->heightMillimetres,
                                .origin = {.x = static_cast<int32_t>(std::min(right, 1.0e9)), .y = 0}};
    const ProcessIdentity self = ProcessIdentity::current();
    DisplayID assigned = 0;
    const bool written = mac_->update([&](SimulatedState& state) {
        // IDs come from a counter held in the shared state, so each display gets a number no
        // earlier display in that state used. The record goes only into this process's layer.
        assigned = state.nextVirtualDisplayID++;
        record.id = assigned;
        state.layer(self).virtualDisplays.push_back(record);
        return true;
    });
    // A failed write, or an ID of 0, gives no object. Without an object, no release will later
    // mark that record gone.
    if (!written || assigned == 0) return nullptr;
    auto display = std::make_shared<VirtualDisplay>();
    display->mac = mac_;
    display->id = assigned;
    return display;
}

bool SimulatedVirtualDisplayClasses::applySettings(const ObjectRef& display, const ObjectRef& settings) {
    if (intercept("CGVirtualDisplay.applySettings:", {})) return false;
    auto* typedDisplay = as<VirtualDisplay>(display, "applySettings:");
    // The settings object is type-checked quietly. A wrong type returns false instead of throwing,
    // unlike the display argument.
    auto* typedSettings = dynamic_cast<Settings*>(settings.get());
    // A settings object with no modes, or with any non-Mode entry, is refused before the shared
    // state is touched.
    if (!typedSettings || typedSettings->modes.empty()) return false;
    std::vector<VirtualModeRecord> modes;
    for (const auto& object : typedSettings->modes) {
        const auto* mode = dynamic_cast<const Mode*>(object.get());
        if (!mode) return false;
        modes.push_back(VirtualModeRecord{.width = mode->width, .height = mode->height, .refreshRate = mode->refreshRate});
    }
    const int64_t now = mac_->now();
    const SettleDelay delay = mac_->fixture().settleDelay("virtualDisplayOnline", typedDisplay->id);
    const ProcessIdentity self = ProcessIdentity::current();
    bool found = false;
    const bool written = mac_->update([&](SimulatedState& state) {
        for (auto& record : state.layer(self).virtualDisplays) {
            if (record.id != typedDisplay->id) continue;
            record.hiDPI = typedSettings->hiDPI;
            record.modes = modes;
            // onlineAt is set only on the first successful apply. Applying again replaces the
            // modes and hiDPI but does not restart the online delay.
            if (!record.onlineAt) {
                record.onlineAt = delay.after(now);
            }
            found = true;
        }
        return found;
    });
    if (written && found) mac_->announceChanges();
    // Succeeds only when the state was written and this process's layer held the display's record.
    // Changes are announced only then.
    return written && found;
}

uint32_t SimulatedVirtualDisplayClasses::displayID(const ObjectRef& display) {
    if (intercept("CGVirtualDisplay.displayID", {})) return 0;
    // Gives the ID assigned at creation, even before the display comes online.
    return as<VirtualDisplay>(display, "displayID")->id;
}

}  // namespace lumenta
