#pragma once

#include "DisplayCore/Json/JsonFwd.h"
#include "DisplayCore/Model/DisplayOrigin.h"
#include "Platform/Simulated/FixtureGamma.h"
#include "Platform/WindowServer.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace lumenta {

// How long a change takes to show, in milliseconds of the simulation's clock;
// absent means it never shows.
struct SettleDelay {
    std::optional<int64_t> milliseconds = 0;

    // When a change made at `now` shows; absent for never. Saturates instead of
    // overflowing.
    std::optional<int64_t> after(int64_t now) const {
        if (!milliseconds) return std::nullopt;
        if (*milliseconds > 0 && now > INT64_MAX - *milliseconds) return INT64_MAX;
        return now + *milliseconds;
    }
    friend bool operator==(const SettleDelay&, const SettleDelay&) = default;
};

// Kinds of change that can settle late: "enable", "disable", "rotation", "hdr",
// "mode", "origin", "mirror", "virtualDisplayOnline", "virtualDisplayOffline".
using SettleDelays = std::map<std::string, SettleDelay>;

// Values written into a private mode record instead of the ones the mode implies,
// to show corrupt records.
struct PrivateRecordOverrides {
    std::optional<uint32_t> modeNumber;
    std::optional<uint32_t> width;
    std::optional<uint32_t> height;
    std::optional<uint32_t> bitsPerComponent;
    std::optional<uint32_t> refreshRate;
    std::optional<uint32_t> pixelWidth;
    std::optional<uint32_t> pixelHeight;
    std::optional<float> scale;
};

// One mode of a display. Its position in the display's list is its private mode
// index.
struct FixtureMode {
    int64_t width = 0;
    int64_t height = 0;
    int64_t pixelWidth = 0;
    int64_t pixelHeight = 0;
    double refreshRate = 0;
    // The I/O display-mode identifier of the public list; the index when absent.
    std::optional<int32_t> ioDisplayModeID;
    // Listed by the public mode list (a private-only mode when false).
    bool isPublic = true;
    bool isUsableForDesktop = true;
    // Listed only when duplicate low-resolution modes are asked for.
    bool isDuplicateLowResolution = false;
    int64_t bitsPerComponent = 8;
    bool isVariableRefresh = false;
    bool isProMotion = false;
    std::optional<double> minimumRefreshRate;
    // What the minimum-refresh query returns.
    int32_t minimumRefreshStatus = 0;
    PrivateRecordOverrides record;
};

struct FixtureHDR {
    bool supported = false;
    bool enabled = false;
    // The display reports no HDR support while HDR is off.
    bool supportLostWhenOff = false;
};

struct FixtureBacklight {
    // 0 to 1.
    double level = 1;
};

struct FixtureDisplay {
    DisplayID id = 0;
    // Canonical upper-case text; absent for a display without a UUID.
    std::optional<std::string> uuid;
    std::string name;
    uint32_t vendor = 0;
    uint32_t model = 0;
    uint32_t serial = 0;
    bool builtIn = false;
    // Plugged in when the session starts.
    bool connected = true;
    DisplayOrigin origin;
    double rotation = 0;
    std::vector<FixtureMode> modes;
    // Index into modes.
    int64_t currentMode = 0;
    FixtureHDR hdr;
    std::optional<FixtureBacklight> backlight;
    // The monitor's DDC/CI side, kept as written for the I2C layer.
    std::optional<Json> ddc;
    // What the private mode count and current-mode queries report instead of the truth.
    std::optional<int32_t> privateModeCount;
    std::optional<int32_t> privateCurrentMode;
    // Overrides of the machine's settle delays for this display.
    SettleDelays settle;
    // Its colour transfer tables; a 256-entry linear ramp when absent.
    std::optional<FixtureGamma> gamma;
};

// An injected failure: matching calls return the status, raise the exception or
// yield nothing (refuse).
struct Fault {
    // The call's journal name, e.g. "CGSConfigureDisplayEnabled".
    std::string call;
    // Only calls about this display; any display when absent.
    std::optional<DisplayID> display;
    std::optional<int32_t> status;
    // A platform exception: name and optional reason.
    std::optional<std::string> exceptionName;
    std::optional<std::string> exceptionReason;
    // The call yields nothing, NO, nil or 0.
    bool refuse = false;
    // Matching calls let through before the first failure.
    int64_t skip = 0;
    // How many matching calls fail; every one when absent.
    std::optional<int64_t> times;
};

// Where the private functions live.
struct SymbolLayout {
    // Library path → the names it exports. Replaces the standard entry of that path.
    std::map<std::string, std::vector<std::string>> libraries;
    // Replaces the standard default namespace when present.
    std::optional<std::vector<std::string>> defaultNamespace;
    // Removed wherever they would be.
    std::vector<std::string> missing;
    // Libraries that do not open.
    std::vector<std::string> unopenable;
};

struct VirtualDisplaySupport {
    std::vector<std::string> missingClasses;
    // (class, selector) pairs whose instances do not respond.
    std::vector<std::pair<std::string, std::string>> missingSelectors;
    // The number the first virtual display gets.
    DisplayID firstDisplayID = 0x100;
};

// A simulated Mac as a fixture describes it.
struct MachineFixture {
    std::string description;
    std::vector<FixtureDisplay> displays;
    SymbolLayout symbols;
    SettleDelays settle;
    std::vector<Fault> faults;
    VirtualDisplaySupport virtualDisplays;
    // A soft-disconnected display stays in the online list (inactive) instead of
    // leaving it.
    bool softDisconnectedStayOnline = false;
    // The boot session: the kernel's boot id when absent from the fixture; a
    // fixture may fix the text or make it unreadable (null).
    bool bootSessionFixed = false;
    std::optional<std::string> bootSession;

    const FixtureDisplay* display(DisplayID id) const;
    // The delay of a kind of change on a display (the display's own, else the machine's, else 0).
    SettleDelay settleDelay(std::string_view kind, DisplayID display) const;

    // Reads and checks a fixture file. Throws FileError, or JsonDecodingError for
    // a fixture that is not valid or contradicts itself.
    static MachineFixture load(const std::filesystem::path& file);
    static MachineFixture parse(std::string_view bytes);
    // As parse(), for bytes read from the file: a JsonDecodingError names it.
    static MachineFixture parse(std::string_view bytes, const std::filesystem::path& file);
};

void decodeJson(const JsonReader& reader, MachineFixture& fixture);

}  // namespace lumenta
