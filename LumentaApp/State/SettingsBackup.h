#pragma once

#include "DisplayCore/Support/Uuid.h"

#include <filesystem>
#include <optional>
#include <string>

namespace lumenta {

// The copy of settings.json that an import leaves beside it before replacing it.
namespace SettingsBackup {

// "settings-backup-" + the UUID in upper case + ".json".
std::string fileName(const Uuid& uuid);

// Copies the settings file to a new backup file in its folder and gives the
// backup's path; nothing when there is no settings file. Never replaces a file
// that exists, and leaves no partial copy behind: a failure throws FileError.
std::optional<std::filesystem::path> backUp(const std::filesystem::path& settings,
                                            const UuidSource& uuids = Uuid::random);

}  // namespace SettingsBackup

}  // namespace lumenta
