#pragma once

#include <QString>

namespace lumenta {

// At launch, removes the temporary files that writers killed mid-write left in
// the app's own folders: those of the data folder's documents (recovery.json,
// settings.json, virtual-displays.json, disconnected-displays.json), taken only
// when proven ours (StaleTemporaryFiles). The preferences folder keeps whatever
// the settings library leaves there: nothing proves such a file is not a
// person's own copy.
namespace StaleFileCleanup {

void run(bool demo);

// The preferences folder's part, for the preferences file at that path: the
// guard file the settings library's lock leaves when killed while removing a
// stale lock, once that guard is stale itself. Any other file there stays.
void cleanPreferencesFolder(const QString& preferencesFile);

}  // namespace StaleFileCleanup

}  // namespace lumenta
