/*
 * Carries out monitor reads and writes for a display ID, choosing for each call between a native
 * DDC channel and an external command-line tool. The public calls only queue work on executor_ and
 * hand back futures. The *Now methods run there: they ask channelFor for a native channel first,
 * or else build tool arguments of the form display <id> <verb> …, run them through runner_ and
 * parse the reply with numeric. The native wrapper turns transport failures into DisplayError and
 * drops the cached channel, so a later call rediscovers the monitor.
 */
#include "DisplayMac/MonitorControls/HardwareController.h"

#include "DisplayCore/Codecs/DDC.h"
#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Support/TextRules.h"
#include "DisplayMac/MonitorControls/DDCTransportFailure.h"
#include "DisplayMac/MonitorControls/NativeDDC.h"
#include "Platform/PlatformFactory.h"

#include <cmath>

#include <unistd.h>

namespace lumenta {

namespace {

namespace fs = std::filesystem;

// Top of a 16-bit VCP value; parsed tool replies and input sources must both fit within it.
constexpr int64_t kLargestValue = 65535;
// How many characters of an unparseable reply are quoted in the error.
constexpr int64_t kResponseTextLimit = 200;

// ASCII-only lowering, enough for the fixed titles from title(); for example, "Red gain" becomes
// "red gain" in the error text.
std::string lowerCased(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

DisplayError invalidRange(HardwareControl control) {
    return DisplayError::backend("The monitor returned an invalid " + lowerCased(title(control)) + " range.");
}

DisplayError unusableRange() { return DisplayError::unavailable("The monitor did not report a usable range."); }

// A decimal integer: an optional sign, then ASCII digits only. Nothing for
// anything else or a value outside 0 … 65535.
std::optional<int64_t> decimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    bool tooLarge = false;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Once past 65535 the remaining characters are still checked as digits but no longer
        // accumulated. A string like 99999999999999999999 therefore cannot overflow int64_t, and
        // it still yields nothing.
        if (!tooLarge) {
            value = value * 10 + (c - '0');
            tooLarge = value > kLargestValue;
        }
    }
    // "-0" is accepted as 0, and every other negative value is rejected.
    if (tooLarge || (negative && value != 0)) return std::nullopt;
    return value;
}

// Every tool call starts with display <id>; for example, ("3", {"get", "contrast"}) gives display
// 3 get contrast.
std::vector<std::string> arguments(const std::string& displayID, std::initializer_list<std::string> rest) {
    std::vector<std::string> words{"display", displayID};
    words.insert(words.end(), rest);
    return words;
}

}  // namespace

const std::vector<fs::path>& HardwareController::defaultToolPaths() {
    static const std::vector<fs::path> paths{"/opt/homebrew/bin/m1ddc", "/usr/local/bin/m1ddc"};
    return paths;
}

std::optional<fs::path> HardwareController::installedExecutable(const std::vector<fs::path>& candidates) {
    for (const auto& candidate : candidates) {
        std::error_code error;
        // The error_code overload makes a missing or unreadable path fail the test instead of
        // throwing. access with X_OK then requires that this process can execute the file.
        if (fs::is_regular_file(candidate, error) && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

std::shared_ptr<HardwareController> HardwareController::makeDefault(const PlatformServices& platform,
                                                                    const std::vector<fs::path>& candidates) {
    // A controller is made when either route exists. Each call then uses whichever route serves
    // the display, and run throws unavailable when it falls to a missing tool.
    std::shared_ptr<NativeDDCProviding> native = NativeDDC::makeIfAvailable(platform);
    auto executable = installedExecutable(candidates);
    if (!native && !executable) return nullptr;
    return std::make_shared<HardwareController>(std::move(executable), std::move(native));
}

std::shared_ptr<HardwareController> HardwareController::makeDefault() {
    std::shared_ptr<NativeDDCProviding> native = NativeDDC::makeIfAvailable();
    auto executable = installedExecutable();
    if (!native && !executable) return nullptr;
    return std::make_shared<HardwareController>(std::move(executable), std::move(native));
}

HardwareController::HardwareController(std::optional<fs::path> executable)
    : HardwareController(std::move(executable), nullptr) {}

HardwareController::HardwareController(std::optional<fs::path> executable, std::shared_ptr<NativeDDCProviding> native,
                                       DDCToolRunner runner)
    : executable_(std::move(executable)),
      native_(std::move(native)),
      runner_(std::move(runner)),
      executor_("Lumenta.Hardware") {}

std::future<HardwareValue> HardwareController::read(HardwareControl control, std::string displayID) {
    // The task captures this by pointer, so queued work relies on the controller still existing
    // when it runs.
    return executor_.submit([this, control, displayID = std::move(displayID)] { return readNow(control, displayID); });
}

std::future<HardwareValue> HardwareController::write(HardwareControl control, double fraction, std::string displayID) {
    return executor_.submit([this, control, fraction, displayID = std::move(displayID)] {
        return writeNow(control, fraction, displayID);
    });
}

std::future<void> HardwareController::setMute(bool muted, std::string displayID) {
    return executor_.submit([this, muted, displayID = std::move(displayID)] { setMuteNow(muted, displayID); });
}

std::future<void> HardwareController::setInput(int64_t source, bool alternate, std::string displayID) {
    return executor_.submit(
        [this, source, alternate, displayID = std::move(displayID)] { setInputNow(source, alternate, displayID); });
}

void HardwareController::setToolLimits(DDCToolRunner::Limits limits) {
    // Posted onto the executor, so the new limits apply between operations and never while the
    // tool is running for an earlier one.
    executor_.post([this, limits] { runner_.setLimits(limits); });
}

std::shared_ptr<DDCChannel> HardwareController::channelFor(const std::string& displayID) {
    // Without a native provider, every call goes to the tool.
    return native_ ? native_->channel(displayID) : nullptr;
}

template <class Step>
auto HardwareController::native(const std::string& displayID, Step&& step) -> decltype(step()) {
    try {
        // Only DDCTransportFailure is translated. Any other exception, such as the DisplayError
        // from an invalid range, passes through unchanged and leaves the channel cached.
        return step();
    } catch (const DDCTransportFailure& failure) {
        // The next request looks for the monitor again; this one does not fall back to the tool.
        native_->invalidateChannel(displayID);
        throw DisplayError::backend(failure.what());
    }
}

HardwareValue HardwareController::nativeRead(DDCChannel& channel, HardwareControl control) {
    // Waits on the channel's future inside the executor task, so operations stay strictly one
    // after another.
    const DDCReading reading = channel.read(vcpCode(control)).get();
    // A maximum of 0, or a current value above the maximum (e.g. 120 of 100), is rejected, so
    // every HardwareValue handed out keeps its range invariant.
    if (reading.maximum == 0 || reading.maximum < reading.current) throw invalidRange(control);
    return HardwareValue{.current = reading.current, .maximum = reading.maximum};
}

HardwareValue HardwareController::readNow(HardwareControl control, const std::string& displayID) {
    if (const auto channel = channelFor(displayID)) {
        return native(displayID, [&] { return nativeRead(*channel, control); });
    }
    const std::string raw(rawValue(control));
    // Two separate tool runs, max first and then get. If either output is not a decimal in 0 …
    // 65535, numeric throws.
    const int64_t maximum = numeric(arguments(displayID, {"max", raw}));
    const int64_t current = numeric(arguments(displayID, {"get", raw}));
    if (maximum <= 0 || current < 0 || current > maximum) throw invalidRange(control);
    return HardwareValue{.current = current, .maximum = maximum};
}

HardwareValue HardwareController::writeNow(HardwareControl control, double fraction, const std::string& displayID) {
    // The comparisons are negated so that NaN fails them as well.
    if (!std::isfinite(fraction) || !(fraction >= 0) || !(fraction <= 1)) {
        throw DisplayError::invalid("Hardware value must be between 0% and 100%.");
    }
    if (const auto channel = channelFor(displayID)) {
        return native(displayID, [&] {
            // The range is read fresh before every write, because DDC::clamped scales the fraction
            // against the monitor's present maximum.
            const HardwareValue reading = nativeRead(*channel, control);
            const auto value = DDC::clamped(fraction, static_cast<uint16_t>(reading.maximum));
            // When clamped gives nothing, the error is reported as unavailable rather than as a
            // backend error.
            if (!value) throw unusableRange();
            channel->write(vcpCode(control), *value, DDC::dataAddress, false).get();
            // The value read back after the write is returned, so callers see what the monitor
            // actually holds.
            return nativeRead(*channel, control);
        });
    }
    const std::string raw(rawValue(control));
    const int64_t maximum = numeric(arguments(displayID, {"max", raw}));
    if (maximum <= 0) throw unusableRange();
    // Within 0 … 65535: the fraction is within 0 … 1 and so is the product's range.
    const auto value = static_cast<int64_t>(std::round(fraction * static_cast<double>(maximum)));
    run(arguments(displayID, {"set", raw, std::to_string(value)}));
    // Reading back through readNow costs two more tool runs, for max and get.
    return readNow(control, displayID);
}

void HardwareController::setMuteNow(bool muted, const std::string& displayID) {
    if (const auto channel = channelFor(displayID)) {
        // Mute is sent as VCP value 1 for muted and 2 for unmuted; the tool path uses on and off
        // instead.
        native(displayID, [&] { channel->write(DDC::VCP::mute, muted ? 1 : 2, DDC::dataAddress, false).get(); });
        return;
    }
    run(arguments(displayID, {"set", "mute", muted ? "on" : "off"}));
}

void HardwareController::setInputNow(int64_t source, bool alternate, const std::string& displayID) {
    // Checked before either transport, so both routes reject values such as -1 or 70000 in the
    // same way.
    if (source < 0 || source > kLargestValue) {
        throw DisplayError::invalid("Input source must be a 16-bit unsigned value.");
    }
    if (const auto channel = channelFor(displayID)) {
        native(displayID, [&] {
            // The input code goes out in a single delivery.
            channel->write(DDC::VCP::input, static_cast<uint16_t>(source),
                           alternate ? DDC::alternateDataAddress : DDC::dataAddress, true)
                .get();
        });
        return;
    }
    // alternate selects the tool verb input-alt, in the same way it selects the alternate data
    // address on the native path.
    run(arguments(displayID, {"set", alternate ? "input-alt" : "input", std::to_string(source)}));
}

int64_t HardwareController::numeric(const std::vector<std::string>& words) const {
    const std::string output = run(words);
    // The reply is trimmed first so that output like "42\n" parses. The error quotes at most 200
    // characters of it.
    const std::string_view trimmed = TextRules::trimmingWhitespaceAndNewlines(output);
    if (const auto value = decimal(trimmed)) return *value;
    throw DisplayError::backend("Unexpected DDC response: " +
                                std::string(TextRules::prefixCharacters(trimmed, kResponseTextLimit)));
}

std::string HardwareController::run(const std::vector<std::string>& words) const {
    // Reached only when no native channel served the display and no tool was found.
    if (!executable_) throw DisplayError::unavailable("Hardware control is unavailable for this display.");
    return runner_.run(*executable_, words);
}

}  // namespace lumenta
