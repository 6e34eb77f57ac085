#include "DisplayCore/Persistence/RecoveryStore.h"

#include "DisplayCore/Persistence/JSONFile.h"

namespace lumenta {

std::optional<RecoveryRecord> RecoveryStore::load() const {
    try {
        return JSONFile::read<RecoveryRecord>(url);
    } catch (const FileError& error) {
        if (error.isNotFound()) return std::nullopt;
        throw;
    }
}

void RecoveryStore::save(const RecoveryRecord& record) const { JSONFile::write(record, url); }

void RecoveryStore::clear() const { JSONFile::remove(url); }

}  // namespace lumenta
