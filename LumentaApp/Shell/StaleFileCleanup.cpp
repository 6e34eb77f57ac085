#include "LumentaApp/Shell/StaleFileCleanup.h"

#include "DisplayCore/Persistence/StaleTemporaryFiles.h"
#include "DisplayCore/Support/DataFolder.h"
#include "LumentaApp/State/SettingsDefaults.h"

#include <QFile>
#include <QFileInfo>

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

    const QFileInfo preferences(SettingsDefaults::defaultPath());
    const std::string preferencesName = QFile::encodeName(preferences.fileName()).toStdString();
    StaleTemporaryFiles::remove(QFile::encodeName(preferences.absolutePath()).toStdString(),
                                [&](std::string_view name) {
                                    return StaleTemporaryFiles::isSaveFileTemporary(name, preferencesName);
                                });
}

}  // namespace lumenta::StaleFileCleanup
