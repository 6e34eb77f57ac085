/*
 * Maps load, save and clear of recovery.json onto JSONFile calls at url, with no caching or
 * validation in between.
 */
#include "DisplayCore/Persistence/RecoveryStore.h"

#include "DisplayCore/Persistence/JSONFile.h"

namespace lumenta {

std::optional<RecoveryRecord> RecoveryStore::load() const {
    return JSONFile::readIfPresent<RecoveryRecord>(url);
}

void RecoveryStore::save(const RecoveryRecord& record) const { JSONFile::write(record, url); }

void RecoveryStore::clear() const { JSONFile::remove(url); }

}  // namespace lumenta
