#pragma once

namespace lumenta {

// At launch, removes the temporary files that writers killed mid-write left in
// the app's own folders: beside recovery.json and disconnected-displays.json
// in the data folders, and beside Lumenta.ini in the preferences folder.
namespace StaleFileCleanup {

void run(bool demo);

}  // namespace StaleFileCleanup

}  // namespace lumenta
