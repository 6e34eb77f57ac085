/*
 * Turns a display's "ddc" JSON object into a FixtureDDC, checking each field and failing through
 * the reader with a message on bad input. The FixtureDDC decoder reads the VCP table through
 * vcpCode and decodeWord, and the framebuffer block through its own overload. FixtureDDC::of
 * reruns that decode over the raw JSON a FixtureDisplay keeps, and chip picks the monitor's
 * address from the provider class.
 */
#include "Platform/Simulated/FixtureDDC.h"

#include "DisplayCore/Json/JsonReader.h"
#include "Platform/Simulated/MachineFixture.h"

namespace lumenta {

namespace {

// "0x10", "0x1A", "0x8d": one byte in hexadecimal.
std::optional<uint8_t> vcpCode(const std::string& text) {
    // Accepts "0x" or "0X" and then one or two characters, so the value never exceeds 0xFF and the
    // cast below loses nothing; "0x" alone or "0x123" fails here.
    if (text.size() < 3 || text.size() > 4 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (size_t i = 2; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        // For "0x1A": 1, then 1*16+10 = 26.
        value = value * 16 + digit;
    }
    return static_cast<uint8_t>(value);
}

uint16_t decodeWord(const JsonReader& reader) {
    const int64_t value = reader.int64();
    // Bounds the value to what a 16-bit VCP word holds; 70000 or -1 fails.
    if (value < 0 || value > 0xFFFF) reader.fail("must be between 0 and 65535");
    return static_cast<uint16_t>(value);
}

}  // namespace

void decodeJson(const JsonReader& reader, FixtureVCPValue& value) {
    value.current = decodeWord(reader["current"]);
    value.maximum = decodeWord(reader["maximum"]);
}

void decodeJson(const JsonReader& reader, FixtureFramebuffer& framebuffer) {
    framebuffer.vendor = reader.decodeOptional<uint32_t>("vendor");
    framebuffer.product = reader.decodeOptional<uint32_t>("product");
    // null leaves the key out; a number replaces the display's serial number.
    if (reader.value().is_object() && reader.value().contains("serial") && reader.value()["serial"].is_null()) {
        framebuffer.withoutSerial = true;
    } else {
        framebuffer.serial = reader.decodeOptional<uint32_t>("serial");
    }
    // An absent "attributes" reads as true, so the attributes are dropped only on an explicit
    // false.
    framebuffer.withoutAttributes = !reader.decodeOptional<bool>("attributes").value_or(true);
}

void decodeJson(const JsonReader& reader, FixtureDDC& ddc) {
    if (auto table = reader.optional("vcp")) {
        if (!table->value().is_object()) table->fail("must be an object");
        std::map<uint8_t, FixtureVCPValue> codes;
        for (const auto& [key, value] : table->value().items()) {
            const JsonReader member = (*table)[key];
            const auto code = vcpCode(key);
            if (!code) member.fail("is not under a VCP code written as 0x and two hexadecimal digits");
            // JSON keys are unique as text, but "0x1a" and "0x1A" both parse to 26, so this
            // catches one code spelled twice.
            if (codes.contains(*code)) member.fail("repeats a VCP code");
            codes[*code] = member.decode<FixtureVCPValue>();
        }
        ddc.vcp = std::move(codes);
    }
    if (auto proxy = reader.optional("proxy")) {
        const std::string placement = proxy->string();
        if (placement == "direct") {
            ddc.proxy = FixtureProxyPlacement::direct;
        } else if (placement == "descendant") {
            ddc.proxy = FixtureProxyPlacement::descendant;
        } else if (placement == "none") {
            ddc.proxy = FixtureProxyPlacement::none;
        } else {
            proxy->fail("must be \"direct\", \"descendant\" or \"none\"");
        }
    }
    ddc.proxyDepth = reader.decodeOptional<int64_t>("proxyDepth").value_or(0);
    if (ddc.proxyDepth < 0 || ddc.proxyDepth > 64) reader["proxyDepth"].fail("must be between 0 and 64");
    ddc.location = reader.decodeOptional<std::string>("location");
    ddc.providerClass = reader.decodeOptional<std::string>("providerClass");
    ddc.replyDelay = reader.decodeOptional<int64_t>("replyDelay").value_or(0);
    if (ddc.replyDelay < 0) reader["replyDelay"].fail("must not be negative");
    if (auto framebuffer = reader.optional("framebuffer")) ddc.framebuffer = framebuffer->decode<FixtureFramebuffer>();
}

FixtureDDC FixtureDDC::of(const FixtureDisplay& display) {
    if (!display.ddc) return FixtureDDC{};
    // For a display that came through the MachineFixture decoder, this decode has already
    // succeeded once there.
    return JsonReader(*display.ddc, "ddc").decode<FixtureDDC>();
}

// An absent provider class compares unequal, so both it and any other class give 0x37.
uint8_t FixtureDDC::chip() const { return providerClass == "AppleDCPMCDP29XX" ? 0xB7 : 0x37; }

}  // namespace lumenta
