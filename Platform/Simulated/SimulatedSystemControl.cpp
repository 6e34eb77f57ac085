/*
 * Answers sysctl-by-name queries for the simulated Mac. valueSize and readValue each journal the
 * call, apply any "sysctlbyname" fault, and then ask value for the text. Only
 * "kern.bootsessionuuid" has a value; every other name is absent, so both calls fail for it.
 */
#include "Platform/Simulated/SimulatedSystemControl.h"

#include "DisplayCore/Persistence/JSONFile.h"
#include "Platform/Simulated/SimulatedMac.h"
#include "Platform/Simulated/SimulatedText.h"

#include <algorithm>
#include <cstring>

namespace lumenta {

std::optional<std::string> SimulatedSystemControl::value(std::string_view name) const {
    if (name != "kern.bootsessionuuid") return std::nullopt;
    const MachineFixture& fixture = mac_->fixture();
    if (fixture.bootSessionFixed) {
        if (!fixture.bootSession) return std::nullopt;
        // The trailing zero byte is part of the value, so a session of N characters reports a size
        // of N + 1.
        return *fixture.bootSession + std::string(1, '\0');
    }
    try {
        // Trailing newlines and spaces are stripped before the zero byte is added, so the kernel's
        // line ending never sits inside the value.
        std::string text = JSONFile::readBytes("/proc/sys/kernel/random/boot_id");
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        // Only ASCII a–z are upper-cased. Digits and hyphens pass through unchanged.
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
            return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        });
        return text + std::string(1, '\0');
    } catch (const FileError&) {
        return std::nullopt;
    }
}

std::optional<size_t> SimulatedSystemControl::valueSize(std::string_view name) {
    mac_->record("sysctlbyname", {simtext::text(name), "size"});
    if (mac_->fault("sysctlbyname", std::nullopt)) return std::nullopt;
    const auto text = value(name);
    if (!text) return std::nullopt;
    return text->size();
}

bool SimulatedSystemControl::readValue(std::string_view name, std::span<uint8_t> buffer) {
    mac_->record("sysctlbyname", {simtext::text(name), simtext::text(static_cast<uint64_t>(buffer.size()))});
    if (mac_->fault("sysctlbyname", std::nullopt)) return false;
    const auto text = value(name);
    if (!text) return false;
    // Copies only what fits. A buffer shorter than the value gets a cut copy without the final
    // zero byte, and the call still returns true.
    std::memcpy(buffer.data(), text->data(), std::min(buffer.size(), text->size()));
    return true;
}

}  // namespace lumenta
