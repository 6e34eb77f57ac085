/*
 * Reads a machine fixture from JSON bytes into a MachineFixture and answers lookups on it. load
 * reads the file and hands the bytes to parse, which adds the file name to any JsonDecodingError.
 * parse turns the bytes into a Json document and decodes the MachineFixture, whose decoder calls
 * the display, mode, fault, symbol and virtual-display decoders below. Each decoder fills defaults
 * for absent keys and fails through the reader on values out of range or in conflict. Once
 * decoded, display() and settleDelay() only read the result.
 */
#include "Platform/Simulated/MachineFixture.h"

#include "DisplayCore/Json/JsonCoding.h"
#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "Platform/Simulated/FixtureDDC.h"

#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>

namespace lumenta {

namespace {

// The keys a "settle" object may use; any other key fails the decode.
const std::set<std::string, std::less<>> kSettleKinds{"enable", "disable", "rotation", "hdr", "mode", "origin",
                                                      "mirror", "virtualDisplayOnline", "virtualDisplayOffline"};

SettleDelay decodeDelay(const JsonReader& reader) {
    // A string is accepted only as "never", which maps to an absent delay, meaning the change
    // never shows.
    if (reader.value().is_string()) {
        if (reader.string() != "never") reader.fail("must be a number of milliseconds or \"never\"");
        return SettleDelay{.milliseconds = std::nullopt};
    }
    const int64_t milliseconds = reader.int64();
    if (milliseconds < 0) reader.fail("must not be negative");
    return SettleDelay{.milliseconds = milliseconds};
}

SettleDelays decodeDelays(const std::optional<JsonReader>& reader) {
    SettleDelays delays;
    // No "settle" object gives an empty map, so settleDelay falls through to the next level.
    if (!reader) return delays;
    if (!reader->value().is_object()) reader->fail("must be an object");
    for (const auto& [key, value] : reader->value().items()) {
        JsonReader member = (*reader)[key];
        if (!kSettleKinds.contains(key)) member.fail("names no kind of change");
        // Example: {"mode": 500, "hdr": "never"} makes a mode change show after 500 ms and an HDR
        // change never.
        delays[key] = decodeDelay(member);
    }
    return delays;
}

std::vector<std::string> decodeStrings(const std::optional<JsonReader>& reader) {
    if (!reader) return {};
    return reader->decodeArray<std::string>();
}

float decodeScale(const JsonReader& reader) {
    // JSON has no literal for NaN or the infinities, so these three strings stand for them; any
    // other string fails.
    if (reader.value().is_string()) {
        const std::string text = reader.string();
        if (text == "nan") return std::numeric_limits<float>::quiet_NaN();
        if (text == "infinity") return std::numeric_limits<float>::infinity();
        if (text == "-infinity") return -std::numeric_limits<float>::infinity();
        reader.fail("must be a number, \"nan\", \"infinity\" or \"-infinity\"");
    }
    const double value = reader.number();
    // A finite double beyond float's range, such as 1e39, fails here instead of turning into
    // infinity in the cast.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) reader.fail("is out of range");
    return static_cast<float>(value);
}

int64_t decodeSize(const JsonReader& reader) {
    const int64_t value = reader.int64();
    if (value < 1 || value > 65536) reader.fail("must be between 1 and 65536");
    return value;
}

}  // namespace

void decodeJson(const JsonReader& reader, PrivateRecordOverrides& record) {
    record.modeNumber = reader.decodeOptional<uint32_t>("modeNumber");
    record.width = reader.decodeOptional<uint32_t>("width");
    record.height = reader.decodeOptional<uint32_t>("height");
    record.bitsPerComponent = reader.decodeOptional<uint32_t>("bitsPerComponent");
    record.refreshRate = reader.decodeOptional<uint32_t>("refreshRate");
    record.pixelWidth = reader.decodeOptional<uint32_t>("pixelWidth");
    record.pixelHeight = reader.decodeOptional<uint32_t>("pixelHeight");
    if (auto scale = reader.optional("scale")) record.scale = decodeScale(*scale);
}

void decodeJson(const JsonReader& reader, FixtureMode& mode) {
    mode.width = decodeSize(reader["width"]);
    mode.height = decodeSize(reader["height"]);
    // An absent pixel size defaults to the point size, giving a scale of 1.
    mode.pixelWidth = reader.optional("pixelWidth") ? decodeSize(reader["pixelWidth"]) : mode.width;
    mode.pixelHeight = reader.optional("pixelHeight") ? decodeSize(reader["pixelHeight"]) : mode.height;
    mode.refreshRate = reader["refreshRate"].number();
    // The negated test also rejects NaN, which a plain less-than-zero check would let through.
    if (!(mode.refreshRate >= 0) || !std::isfinite(mode.refreshRate)) {
        reader["refreshRate"].fail("must be a finite number, not negative");
    }
    mode.ioDisplayModeID = reader.decodeOptional<int32_t>("ioDisplayModeID");
    mode.isPublic = reader.decodeOptional<bool>("public").value_or(true);
    mode.isUsableForDesktop = reader.decodeOptional<bool>("usableForDesktop").value_or(true);
    mode.isDuplicateLowResolution = reader.decodeOptional<bool>("duplicateLowResolution").value_or(false);
    mode.bitsPerComponent = reader.decodeOptional<int64_t>("bitsPerComponent").value_or(8);
    mode.isVariableRefresh = reader.decodeOptional<bool>("variableRefresh").value_or(false);
    mode.isProMotion = reader.decodeOptional<bool>("proMotion").value_or(false);
    mode.minimumRefreshRate = reader.decodeOptional<double>("minimumRefreshRate");
    mode.minimumRefreshStatus = reader.decodeOptional<int32_t>("minimumRefreshStatus").value_or(0);
    if (auto record = reader.optional("record")) mode.record = record->decode<PrivateRecordOverrides>();
}

void decodeJson(const JsonReader& reader, FixtureHDR& hdr) {
    hdr.supported = reader.decodeOptional<bool>("supported").value_or(false);
    hdr.enabled = reader.decodeOptional<bool>("enabled").value_or(false);
    hdr.supportLostWhenOff = reader.decodeOptional<bool>("supportLostWhenOff").value_or(false);
    // HDR can start enabled only on a display that supports it.
    if (hdr.enabled && !hdr.supported) reader["enabled"].fail("cannot be true on a display without HDR support");
}

void decodeJson(const JsonReader& reader, FixtureBacklight& backlight) {
    backlight.level = reader["level"].number();
    if (!(backlight.level >= 0 && backlight.level <= 1)) reader["level"].fail("must be between 0 and 1");
}

void decodeJson(const JsonReader& reader, FixtureDisplay& display) {
    display.id = reader["id"].uint32();
    if (display.id == kNullDisplay) reader["id"].fail("must not be 0");
    if (auto uuid = reader.optional("uuid")) {
        const auto parsed = Uuid::parse(uuid->string());
        // Only a parsable UUID is kept, and it is stored as the text uuidString() gives, not as
        // written.
        if (!parsed) uuid->fail("is not a UUID");
        display.uuid = parsed->uuidString();
    }
    display.name = reader["name"].string();
    display.vendor = reader.decodeOptional<uint32_t>("vendor").value_or(0);
    display.model = reader.decodeOptional<uint32_t>("model").value_or(0);
    display.serial = reader.decodeOptional<uint32_t>("serial").value_or(0);
    display.builtIn = reader.decodeOptional<bool>("builtIn").value_or(false);
    display.connected = reader.decodeOptional<bool>("connected").value_or(true);
    display.origin = reader.decodeOptional<DisplayOrigin>("origin").value_or(DisplayOrigin{});
    display.rotation = reader.decodeOptional<double>("rotation").value_or(0);
    display.modes = reader["modes"].decodeArray<FixtureMode>();
    display.currentMode = reader.decodeOptional<int64_t>("currentMode").value_or(0);
    // The index is checked only against a non-empty list; with no modes, any currentMode is
    // accepted.
    if (!display.modes.empty() &&
        (display.currentMode < 0 || display.currentMode >= static_cast<int64_t>(display.modes.size()))) {
        reader["currentMode"].fail("must be the index of one of the display's modes");
    }
    display.hdr = reader.decodeOptional<FixtureHDR>("hdr").value_or(FixtureHDR{});
    display.backlight = reader.decodeOptional<FixtureBacklight>("backlight");
    if (auto ddc = reader.optional("ddc")) {
        // The raw object is kept for FixtureDDC::of and decoded once here only so that a bad "ddc"
        // fails at load; the decoded value is dropped.
        display.ddc = ddc->value();
        (void)ddc->decode<FixtureDDC>();
    }
    display.privateModeCount = reader.decodeOptional<int32_t>("privateModeCount");
    display.privateCurrentMode = reader.decodeOptional<int32_t>("privateCurrentMode");
    display.settle = decodeDelays(reader.optional("settle"));
    display.gamma = reader.decodeOptional<FixtureGamma>("gamma");
}

void decodeJson(const JsonReader& reader, Fault& fault) {
    fault.call = reader["call"].string();
    fault.display = reader.decodeOptional<uint32_t>("display");
    fault.status = reader.decodeOptional<int32_t>("status");
    if (auto exception = reader.optional("exception")) {
        fault.exceptionName = (*exception)["name"].string();
        fault.exceptionReason = exception->decodeOptional<std::string>("reason");
    }
    fault.refuse = reader.decodeOptional<bool>("refuse").value_or(false);
    fault.skip = reader.decodeOptional<int64_t>("skip").value_or(0);
    fault.times = reader.decodeOptional<int64_t>("times");
    // Each fault has exactly one outcome: giving both "status" and "refuse", or none of the three,
    // fails.
    const int outcomes = (fault.status ? 1 : 0) + (fault.exceptionName ? 1 : 0) + (fault.refuse ? 1 : 0);
    if (outcomes != 1) reader.fail("must have exactly one of \"status\", \"exception\" and \"refuse\"");
    if (fault.skip < 0) reader["skip"].fail("must not be negative");
    if (fault.times && *fault.times < 0) reader["times"].fail("must not be negative");
}

void decodeJson(const JsonReader& reader, SymbolLayout& symbols) {
    if (auto libraries = reader.optional("libraries")) {
        if (!libraries->value().is_object()) libraries->fail("must be an object");
        for (const auto& [path, names] : libraries->value().items()) {
            // Each library path maps to its own list of names, keyed by the path exactly as
            // written.
            symbols.libraries[path] = (*libraries)[path].decodeArray<std::string>();
        }
    }
    if (auto names = reader.optional("defaultNamespace")) symbols.defaultNamespace = names->decodeArray<std::string>();
    symbols.missing = decodeStrings(reader.optional("missing"));
    symbols.unopenable = decodeStrings(reader.optional("unopenable"));
}

void decodeJson(const JsonReader& reader, VirtualDisplaySupport& support) {
    support.missingClasses = decodeStrings(reader.optional("missingClasses"));
    if (auto selectors = reader.optional("missingSelectors")) {
        for (const auto& entry : selectors->array()) {
            // Each array entry supplies one (class, selector) pair from its "class" and "selector"
            // strings.
            support.missingSelectors.emplace_back(entry["class"].string(), entry["selector"].string());
        }
    }
    support.firstDisplayID = reader.decodeOptional<uint32_t>("firstDisplayID").value_or(0x100);
    // Zero is refused as the first virtual number, as it is for display ids.
    if (support.firstDisplayID == kNullDisplay) reader["firstDisplayID"].fail("must not be 0");
}

void decodeJson(const JsonReader& reader, MachineFixture& fixture) {
    fixture.description = reader.decodeOptional<std::string>("description").value_or("");
    fixture.displays = reader["displays"].decodeArray<FixtureDisplay>();
    fixture.symbols = reader.decodeOptional<SymbolLayout>("symbols").value_or(SymbolLayout{});
    fixture.settle = decodeDelays(reader.optional("settle"));
    if (auto faults = reader.optional("faults")) fixture.faults = faults->decodeArray<Fault>();
    fixture.virtualDisplays = reader.decodeOptional<VirtualDisplaySupport>("virtualDisplays").value_or(
        VirtualDisplaySupport{});
    fixture.softDisconnectedStayOnline = reader.decodeOptional<bool>("softDisconnectedStayOnline").value_or(false);
    // The key's presence fixes the session even when its value is null; null then leaves
    // bootSession absent, which marks the session as unreadable.
    if (reader.value().is_object() && reader.value().contains("bootSession")) {
        fixture.bootSessionFixed = true;
        fixture.bootSession = reader.decodeOptional<std::string>("bootSession");
    }

    // This runs after virtualDisplays is decoded, because the range check needs firstDisplayID.
    std::set<DisplayID> ids;
    for (size_t i = 0; i < fixture.displays.size(); ++i) {
        const DisplayID id = fixture.displays[i].id;
        if (!ids.insert(id).second) {
            reader["displays"].fail("holds display " + std::to_string(id) + " twice");
        }
        // With the default first number 0x100 (256), a fixture display numbered 300 fails, because
        // it falls among the virtual display numbers.
        if (id >= fixture.virtualDisplays.firstDisplayID) {
            reader["displays"].fail("holds display " + std::to_string(id) +
                                    ", which is in the range of virtual display numbers");
        }
    }
}

const FixtureDisplay* MachineFixture::display(DisplayID id) const {
    // A linear search; ids are unique after decoding, so the first match is the only one.
    for (const auto& display : displays) {
        if (display.id == id) return &display;
    }
    return nullptr;
}

SettleDelay MachineFixture::settleDelay(std::string_view kind, DisplayID id) const {
    // The display's own entry wins over the machine's: if the display sets "mode" to "never" and
    // the machine sets it to 500, a mode change on that display never shows.
    if (const FixtureDisplay* own = display(id)) {
        if (auto found = own->settle.find(std::string(kind)); found != own->settle.end()) return found->second;
    }
    if (auto found = settle.find(std::string(kind)); found != settle.end()) return found->second;
    // SettleDelay{} holds 0 milliseconds, so a kind named at neither level shows at once.
    return SettleDelay{};
}

MachineFixture MachineFixture::parse(std::string_view bytes) {
    const Json document = parseJson(bytes);
    return JsonReader(document).decode<MachineFixture>();
}

MachineFixture MachineFixture::load(const std::filesystem::path& file) {
    // Errors from reading the file pass through unchanged; only decoding errors get the file name
    // added.
    return parse(JSONFile::readBytes(file), file);
}

MachineFixture MachineFixture::parse(std::string_view bytes, const std::filesystem::path& file) {
    try {
        return parse(bytes);
    } catch (const JsonDecodingError& error) {
        throw JsonDecodingError("The machine fixture “" + file.filename().string() + "” could not be read: " +
                                error.what());
    }
}

}  // namespace lumenta
