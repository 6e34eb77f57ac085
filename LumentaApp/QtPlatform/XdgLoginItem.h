#pragma once

#include "LumentaApp/State/LoginItem.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumenta {

// The login item as an XDG autostart entry: lumenta.desktop in the autostart
// folder of the user's configuration ($XDG_CONFIG_HOME, else ~/.config). The
// item is enabled while that file exists and is not marked Hidden=true.
class XdgLoginItem final : public LoginItem {
public:
    // Variables the entry sets for the program, by name.
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // The entry starts `executable` (this program when absent) with
    // `environment` (launchEnvironment() when absent) and lies at `entry` (the
    // user's autostart entry when absent).
    explicit XdgLoginItem(std::optional<std::filesystem::path> executable = std::nullopt,
                          std::optional<std::filesystem::path> entry = std::nullopt,
                          std::optional<Environment> environment = std::nullopt);

    // What this process runs over and a login start must run over too: the
    // simulated machine (LUMENTA_SIM_MACHINE) and its state file
    // (LUMENTA_SIM_STATE), as full paths; empty on a real system.
    static Environment launchEnvironment();

    // $XDG_CONFIG_HOME/autostart/lumenta.desktop, else ~/.config/autostart/lumenta.desktop.
    static std::filesystem::path defaultEntryPath();
    // The entry's text for an executable started with the environment (through
    // env). Throws std::invalid_argument when the path or a value cannot be
    // written into an entry (not absolute, control characters, or a program
    // path with "=" that env would take for a variable).
    static std::string entryText(const std::filesystem::path& executable, const Environment& environment = {});

    const std::filesystem::path& entryPath() const { return entry_; }

    bool isEnabled() const override;
    // Writes the entry atomically, or removes it. Never asks for approval.
    Result setEnabled(bool enabled) override;

private:
    std::filesystem::path executable_;
    std::filesystem::path entry_;
    Environment environment_;
};

}  // namespace lumenta
