#pragma once

#include "DisplayCore/Json/JsonFwd.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace lumenta {

struct FixtureDisplay;

// One VCP feature of a simulated monitor. The current value may exceed the
// maximum: a monitor that reports a broken range.
struct FixtureVCPValue {
    uint16_t current = 0;
    uint16_t maximum = 0;
    friend bool operator==(const FixtureVCPValue&, const FixtureVCPValue&) = default;
};

// Where a display's DCP AV proxy sits in the registry.
enum class FixtureProxyPlacement {
    // Beside the framebuffer: the proxy's parent is named after the framebuffer's parent.
    direct,
    // Below the framebuffer, with `proxyDepth` services between the two.
    descendant,
    // The display has no proxy.
    none,
};

// What the framebuffer's "DisplayAttributes" say instead of the display's own numbers.
struct FixtureFramebuffer {
    std::optional<uint32_t> vendor;
    std::optional<uint32_t> product;
    std::optional<uint32_t> serial;
    // The "SerialNumber" key is left out.
    bool withoutSerial = false;
    // The framebuffer has no "DisplayAttributes" at all.
    bool withoutAttributes = false;
    friend bool operator==(const FixtureFramebuffer&, const FixtureFramebuffer&) = default;
};

// The I2C side of a display as its fixture's "ddc" object describes it: where
// its registry services sit and, when it speaks DDC/CI, its VCP table.
struct FixtureDDC {
    // The supported VCP codes; absent when the monitor does not speak DDC/CI at
    // all (every write goes unacknowledged).
    std::optional<std::map<uint8_t, FixtureVCPValue>> vcp;
    FixtureProxyPlacement proxy = FixtureProxyPlacement::direct;
    // Services between the framebuffer and a descendant proxy.
    int64_t proxyDepth = 0;
    // The proxy's "Location"; "Embedded" for a built-in display, else "External", when absent.
    std::optional<std::string> location;
    // The "EPICProviderClass" of the proxy's parent; "AppleDCPMCDP29XX" moves the
    // monitor's DDC/CI chip to 0xB7.
    std::optional<std::string> providerClass;
    // Milliseconds on the simulation's clock from a request until its reply can be read.
    int64_t replyDelay = 0;
    FixtureFramebuffer framebuffer;

    // The display's "ddc" object decoded; the defaults when it has none.
    static FixtureDDC of(const FixtureDisplay& display);
    // The chip address the monitor answers on.
    uint8_t chip() const;

    friend bool operator==(const FixtureDDC&, const FixtureDDC&) = default;
};

void decodeJson(const JsonReader& reader, FixtureDDC& ddc);

}  // namespace lumenta
