#pragma once

#include "LumentaApp/State/LoginItem.h"

#include <filesystem>
#include <optional>
#include <string>

namespace lumenta {

// The login item as an XDG autostart entry: lumenta.desktop in the autostart
// folder of the user's configuration ($XDG_CONFIG_HOME, else ~/.config). The
// item is enabled while that file exists and is not marked Hidden=true.
class XdgLoginItem final : public LoginItem {
public:
    // The entry starts `executable` (this program when absent) and lies at
    // `entry` (the user's autostart entry when absent).
    explicit XdgLoginItem(std::optional<std::filesystem::path> executable = std::nullopt,
                          std::optional<std::filesystem::path> entry = std::nullopt);

    // $XDG_CONFIG_HOME/autostart/lumenta.desktop, else ~/.config/autostart/lumenta.desktop.
    static std::filesystem::path defaultEntryPath();
    // The entry's text for an executable. Throws std::invalid_argument when the
    // path cannot be written into an entry (not absolute, or control characters).
    static std::string entryText(const std::filesystem::path& executable);

    const std::filesystem::path& entryPath() const { return entry_; }

    bool isEnabled() const override;
    // Writes the entry atomically, or removes it. Never asks for approval.
    Result setEnabled(bool enabled) override;

private:
    std::filesystem::path executable_;
    std::filesystem::path entry_;
};

}  // namespace lumenta
