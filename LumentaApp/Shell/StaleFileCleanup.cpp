#include "LumentaApp/Shell/StaleFileCleanup.h"

#include "DisplayCore/Persistence/StaleTemporaryFiles.h"
#include "DisplayCore/Support/DataFolder.h"
#include "LumentaApp/State/SettingsDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>

namespace lumenta::StaleFileCleanup {

void run(bool demo) {
    const std::filesystem::path recovery = recoveryFile(dataFolder(demo));
    const std::filesystem::path memory = disconnectedDisplaysFile();
    const std::string recoveryName = recovery.filename().string();
    const std::string memoryName = memory.filename().string();
    const auto documents = [&](std::string_view name) {
        return StaleTemporaryFiles::isDocumentTemporary(name, recoveryName) ||
               StaleTemporaryFiles::isDocumentTemporary(name, memoryName);
    };
    StaleTemporaryFiles::remove(recovery.parent_path(), documents);
    if (memory.parent_path() != recovery.parent_path()) StaleTemporaryFiles::remove(memory.parent_path(), documents);

    cleanPreferencesFolder(SettingsDefaults::defaultPath());
}

void cleanPreferencesFolder(const QString& preferencesFile) {
    const QFileInfo preferences(preferencesFile);
    const std::string preferencesName = QFile::encodeName(preferences.fileName()).toStdString();
    StaleTemporaryFiles::remove(QFile::encodeName(preferences.absolutePath()).toStdString(),
                                [&](std::string_view name) {
                                    return StaleTemporaryFiles::isSaveFileTemporary(name, preferencesName);
                                });

    // QSettings locks the file with QLockFile, which guards the removal of a
    // stale lock with a second lock file; a kill at that moment leaves the
    // guard for good. The lock library judges it: taking it succeeds only when
    // it is stale (its process gone, or older than the library's limit), and
    // letting it go then removes it.
    const QString guard = preferences.absoluteFilePath() + QStringLiteral(".lock.rmlock");
    const QFileInfo found(guard);
    if (!found.isFile() || found.isSymLink()) return;
    QLockFile lock(guard);
    if (lock.tryLock(0)) lock.unlock();
}

}  // namespace lumenta::StaleFileCleanup
