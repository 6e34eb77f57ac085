#pragma once

#include <filesystem>
#include <string>

namespace lumenta {

// The environment values the data folder depends on; empty means unset.
struct UserEnvironment {
    std::string xdgDataHome;
    std::string home;

    friend bool operator==(const UserEnvironment&, const UserEnvironment&) = default;
};

// XDG_DATA_HOME and HOME of this process; when HOME is unset, empty or
// relative, the home folder of the user database entry.
UserEnvironment currentUserEnvironment();

// The per-user folder for application data (the macOS "Application Support"
// folder): XDG_DATA_HOME when it is an absolute path, otherwise
// HOME/.local/share. An empty or relative XDG_DATA_HOME is ignored, as the XDG
// rules say. Throws FileError when no absolute home folder is known either.
std::filesystem::path applicationSupportFolder(const UserEnvironment& environment = currentUserEnvironment());

// The app's data folder: "Lumenta", or "Lumenta-Demo" in demo mode, inside the
// application support folder. Nothing is created here.
std::filesystem::path dataFolder(bool demo, const UserEnvironment& environment = currentUserEnvironment());

// disconnected-displays.json, always in the normal "Lumenta" folder (also in
// demo mode: both programs and both modes share it).
std::filesystem::path disconnectedDisplaysFile(const UserEnvironment& environment = currentUserEnvironment());

// The app's own documents inside a data folder (dataFolder() of its mode).
std::filesystem::path recoveryFile(const std::filesystem::path& folder);
std::filesystem::path settingsFile(const std::filesystem::path& folder);
std::filesystem::path virtualDisplaysFile(const std::filesystem::path& folder);

}  // namespace lumenta
