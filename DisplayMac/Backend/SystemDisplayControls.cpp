/*
 * Wraps a set of system display functions to turn displays on and off, rotate them, switch HDR and
 * read the boot session id. poll checks a condition up to attempts times, calling wait between
 * checks. Every setter uses poll to confirm that the system reached the requested state before it
 * reports success. A function missing from SystemDisplayFunctions produces an unavailable error or
 * an unsupported HDR status instead of a call.
 */
#include "DisplayMac/Backend/SystemDisplayControls.h"

#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Rules/Rotation.h"
#include "Platform/PlatformFactory.h"

#include <unicode/ustring.h>

#include <cmath>
#include <limits>

namespace lumenta {

namespace {

// True for an empty list; one display in the other state makes it false.
bool allAre(const SystemDisplayFunctions& functions, const std::vector<uint32_t>& systemIDs, bool enabled) {
    for (const uint32_t systemID : systemIDs) {
        if (functions.isActive(systemID) != enabled) return false;
    }
    return true;
}

DisplayError refusal(bool enabled, int32_t status) {
    return DisplayError::backend(std::string(enabled ? "Reconnecting" : "Disconnecting") +
                                 " the display failed (CoreGraphics " + std::to_string(status) + ").");
}

// UTF-8 text with every ill-formed sequence replaced by U+FFFD.
std::string repairedUTF8(const std::string& bytes) {
    // Caps the size so that the length and the output buffer of three bytes per UTF-16 unit both
    // stay within Int32.
    if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max() / 4)) return {};
    const auto length = static_cast<int32_t>(bytes.size());
    // One UTF-16 unit per input byte is enough: a well-formed sequence of n bytes gives at most n
    // units, and each replaced byte gives one U+FFFD.
    std::u16string utf16(static_cast<size_t>(length), u'\0');
    int32_t utf16Length = 0;
    UErrorCode error = U_ZERO_ERROR;
    u_strFromUTF8WithSub(utf16.data(), length, &utf16Length, bytes.data(), length, 0xFFFD, nullptr, &error);
    // A conversion failure yields an empty string, not absent.
    if (U_FAILURE(error)) return {};
    // Three UTF-8 bytes per UTF-16 unit covers the worst case; a surrogate pair turns two units
    // into four bytes.
    std::string result(static_cast<size_t>(utf16Length) * 3, '\0');
    int32_t resultLength = 0;
    error = U_ZERO_ERROR;
    u_strToUTF8(result.data(), static_cast<int32_t>(result.size()), &resultLength, utf16.data(), utf16Length, &error);
    if (U_FAILURE(error)) return {};
    result.resize(static_cast<size_t>(resultLength));
    return result;
}

}  // namespace

SystemDisplayControls::SystemDisplayControls(SystemDisplayFunctions functions, int64_t attempts)
    : functions(std::move(functions)), attempts(attempts) {}

bool SystemDisplayControls::poll(const std::function<bool()>& check) const {
    // Even a count below one makes the check right after the change.
    const int64_t checks = attempts < 1 ? 1 : attempts;
    for (int64_t made = 1;; ++made) {
        if (check()) return true;
        if (made >= checks) return false;
        if (functions.wait) functions.wait();
    }
}

void SystemDisplayControls::setEnabled(bool enabled, const std::vector<uint32_t>& systemIDs,
                                       std::vector<uint32_t>* accepted) const {
    std::vector<uint32_t> taken;
    // A null accepted points at a local, so the code below needs no null checks; the caller's list
    // is cleared first and holds only this call's results.
    if (!accepted) accepted = &taken;
    accepted->clear();
    // An empty request returns before the function's presence is checked.
    if (systemIDs.empty()) return;
    if (!functions.configureEnabled) {
        throw DisplayError::unavailable("Soft disconnect is unavailable on this version of macOS.");
    }
    const int32_t status = functions.configureEnabled(systemIDs, enabled);
    if (status != 0) {
        // With a single display there is nothing to retry on its own.
        if (systemIDs.size() == 1) throw refusal(enabled, status);
        // One display the system refuses (unplugged meanwhile, say) must not keep the
        // others in their old state: try each on its own.
        for (const uint32_t systemID : systemIDs) {
            if (functions.configureEnabled({systemID}, enabled) == 0) accepted->push_back(systemID);
        }
        if (accepted->size() != systemIDs.size()) {
            // Waits for the accepted displays to settle but still throws with the batch call's
            // status, leaving accepted for the caller to inspect.
            if (!accepted->empty()) poll([&] { return allAre(functions, *accepted, enabled); });
            throw refusal(enabled, status);
        }
    } else {
        *accepted = systemIDs;
    }
    // Reached on batch success or when every individual retry succeeded; both paths then wait for
    // all requested displays.
    if (!poll([&] { return allAre(functions, systemIDs, enabled); })) {
        throw DisplayError::backend(enabled ? "macOS did not reconnect the display."
                                            : "macOS did not disconnect the display.");
    }
}

void SystemDisplayControls::setRotation(int64_t degrees, uint32_t systemID) const {
    const int64_t angle = Rotation::validate(static_cast<double>(degrees));
    // Half a degree of tolerance, measured against the validated angle.
    const auto reached = [&] { return std::fabs(functions.rotation(systemID) - static_cast<double>(angle)) < 0.5; };
    // When the display is already at the angle, nothing is called, even if no rotation function
    // exists.
    if (reached()) return;

    struct Method {
        const char* name;
        // Points into functions, which lives as long as this object.
        const std::function<int32_t(uint32_t, int32_t)>* call;
    };
    std::vector<Method> methods;
    if (functions.setRotation) methods.push_back({"SkyLight", &functions.setRotation});
    if (functions.setRotationIOKit) methods.push_back({"IOKit", &functions.setRotationIOKit});
    if (methods.empty()) throw DisplayError::unavailable("Display rotation is unavailable on this version of macOS.");

    std::string failures;
    for (const auto& method : methods) {
        const int32_t status = (*method.call)(systemID, static_cast<int32_t>(angle));
        // A zero status that the display does not follow within the polling still counts as a
        // failure and falls through to the next method, so the message can read "SkyLight status
        // 0, IOKit status -1".
        if (status == 0 && poll(reached)) return;
        if (!failures.empty()) failures += ", ";
        failures += std::string(method.name) + " status " + std::to_string(status);
    }
    throw DisplayError::backend("macOS did not rotate the display to " + std::to_string(angle) + "° (" + failures +
                                ").");
}

HDRStatus SystemDisplayControls::hdrStatus(uint32_t systemID) const {
    // Reading needs the setter too, so a system that cannot switch HDR reports unsupported.
    if (!functions.supportsHDR || !functions.isHDREnabled || !functions.setHDR) return HDRStatus::unsupported;
    if (!functions.supportsHDR(systemID)) return HDRStatus::unsupported;
    return functions.isHDREnabled(systemID) ? HDRStatus::on : HDRStatus::off;
}

HDRStatus SystemDisplayControls::setHDR(bool enabled, uint32_t systemID) const {
    if (!functions.supportsHDR || !functions.isHDREnabled || !functions.setHDR) return HDRStatus::unsupported;
    if (!functions.supportsHDR(systemID)) return HDRStatus::unsupported;
    // Already in the requested state: returns without calling setHDR.
    if (functions.isHDREnabled(systemID) == enabled) return enabled ? HDRStatus::on : HDRStatus::off;

    const int32_t status = functions.setHDR(systemID, enabled);
    const bool switched = poll([&] {
        const bool supported = functions.supportsHDR(systemID);
        // Turning HDR off also counts as done once the display stops reporting HDR support.
        return (supported && functions.isHDREnabled(systemID) == enabled) || (!enabled && !supported);
    });
    // A zero status counts as success even when polling did not confirm it; the state is then read
    // again instead of assumed.
    if (switched || status == 0) return hdrStatus(systemID);
    throw DisplayError::backend(std::string("Switching HDR ") + (enabled ? "on" : "off") + " failed (status " +
                                std::to_string(status) + ").");
}

std::filesystem::path SystemDisplayControls::defaultStoreURL(const UserEnvironment& environment) {
    return disconnectedDisplaysFile(environment);
}

std::optional<std::string> SystemDisplayControls::bootSession() {
    try {
        // Only a DisplayError becomes absent; any other exception propagates.
        return bootSession(*sharedPlatform().systemControl);
    } catch (const DisplayError&) {
        return std::nullopt;
    }
}

std::optional<std::string> SystemDisplayControls::bootSession(SystemControl& systemControl) {
    constexpr std::string_view name = "kern.bootsessionuuid";
    const auto size = systemControl.valueSize(name);
    // A missing or zero size yields absent.
    if (!size || *size == 0) return std::nullopt;
    std::vector<uint8_t> buffer(*size, 0);
    if (!systemControl.readValue(name, buffer)) return std::nullopt;
    std::string bytes;
    for (const uint8_t byte : buffer) {
        // Stops at the first NUL byte, so a terminated value yields only its text.
        if (byte == 0) break;
        bytes.push_back(static_cast<char>(byte));
    }
    // Ill-formed bytes become U+FFFD instead of making the id absent.
    return repairedUTF8(bytes);
}

}  // namespace lumenta
