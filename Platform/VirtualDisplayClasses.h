#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lumenta {

// An instance of a platform class. Objects are reference counted: the last
// reference going releases the object (a released display object removes its
// virtual display).
class PlatformObject {
public:
    virtual ~PlatformObject() = default;
};
using ObjectRef = std::shared_ptr<PlatformObject>;

// The main dispatch queue, as a value a descriptor can hold.
struct MainDispatchQueue {
    friend bool operator==(const MainDispatchQueue&, const MainDispatchQueue&) = default;
};

// A value set by key: text, an unsigned number, a boolean number, the main queue
// or a list of objects.
using KeyedValue = std::variant<std::string, uint32_t, bool, MainDispatchQueue, std::vector<ObjectRef>>;

// A chromaticity point (x, y).
struct Chromaticity {
    double x = 0;
    double y = 0;
    friend bool operator==(const Chromaticity&, const Chromaticity&) = default;
};

enum class ColourPoint { redPrimary, greenPrimary, bluePrimary, whitePoint };

// The private classes that create virtual displays, found by name at run time:
// "CGVirtualDisplay", "CGVirtualDisplayDescriptor", "CGVirtualDisplayMode" and
// "CGVirtualDisplaySettings". Every call but the two lookups may throw
// PlatformException; a creation that the platform refuses returns a null ObjectRef.
class VirtualDisplayClasses {
public:
    virtual ~VirtualDisplayClasses() = default;

    virtual bool classExists(std::string_view className) = 0;
    virtual bool instancesRespond(std::string_view className, std::string_view selector) = 0;

    virtual ObjectRef makeDescriptor() = 0;
    virtual ObjectRef makeSettings() = 0;
    virtual ObjectRef makeMode(uint32_t width, uint32_t height, double refreshRate) = 0;
    // initWithDescriptor:
    virtual ObjectRef makeDisplay(const ObjectRef& descriptor) = 0;

    // Key-value setting on a descriptor or a settings object.
    virtual void setValue(const ObjectRef& object, std::string_view key, KeyedValue value) = 0;
    // The descriptor's setters that take structures.
    virtual void setSizeInMillimeters(const ObjectRef& descriptor, double width, double height) = 0;
    virtual void setColourPoint(const ObjectRef& descriptor, ColourPoint point, Chromaticity value) = 0;

    virtual bool applySettings(const ObjectRef& display, const ObjectRef& settings) = 0;
    virtual uint32_t displayID(const ObjectRef& display) = 0;
};

}  // namespace lumenta
