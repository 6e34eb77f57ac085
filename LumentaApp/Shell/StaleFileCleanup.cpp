#include "LumentaApp/Shell/StaleFileCleanup.h"

#include "DisplayCore/Persistence/StaleTemporaryFiles.h"
#include "DisplayCore/Support/DataFolder.h"
#include "LumentaApp/State/SettingsDefaults.h"

#include <QFileInfo>
#include <QLockFile>

#include <algorithm>
#include <string>
#include <vector>

namespace lumenta::StaleFileCleanup {

void run(bool demo) {
    try {
        const std::filesystem::path folder = dataFolder(demo);
        const std::filesystem::path memory = disconnectedDisplaysFile();
        const std::vector<std::string> documents = {
            recoveryFile(folder).filename().string(), settingsFile(folder).filename().string(),
            virtualDisplaysFile(folder).filename().string(), memory.filename().string()};
        const auto ours = [&](std::string_view name) {
            return std::any_of(documents.begin(), documents.end(), [&](const std::string& document) {
                return StaleTemporaryFiles::isDocumentTemporary(name, document);
            });
        };
        StaleTemporaryFiles::remove(folder, ours);
        if (memory.parent_path() != folder) StaleTemporaryFiles::remove(memory.parent_path(), ours);
    } catch (const std::exception&) {
        // No data folder is known: the store's making says so.
    }
    cleanPreferencesFolder(SettingsDefaults::defaultPath());
}

void cleanPreferencesFolder(const QString& preferencesFile) {
    // QSettings locks the file with QLockFile, which guards the removal of a
    // stale lock with a second lock file; a kill at that moment leaves the
    // guard for good. The lock library judges it: taking it succeeds only when
    // it is stale (its process gone, or older than the library's limit), and
    // letting it go then removes it.
    const QString guard = QFileInfo(preferencesFile).absoluteFilePath() + QStringLiteral(".lock.rmlock");
    const QFileInfo found(guard);
    if (!found.isFile() || found.isSymLink()) return;
    QLockFile lock(guard);
    if (lock.tryLock(0)) lock.unlock();
}

}  // namespace lumenta::StaleFileCleanup
