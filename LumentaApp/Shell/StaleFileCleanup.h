#pragma once

#include <QString>

namespace lumenta {

// At launch, removes the temporary files that writers killed mid-write left in
// the app's own folders: beside recovery.json and disconnected-displays.json
// in the data folders, and beside Lumenta.ini in the preferences folder.
namespace StaleFileCleanup {

void run(bool demo);

// The preferences folder's part, for the preferences file at that path: the
// settings library's save-file leftovers, and the guard file its lock leaves
// when killed while removing a stale lock, once that guard is stale itself.
// Any other file there is the user's and stays.
void cleanPreferencesFolder(const QString& preferencesFile);

}  // namespace StaleFileCleanup

}  // namespace lumenta
