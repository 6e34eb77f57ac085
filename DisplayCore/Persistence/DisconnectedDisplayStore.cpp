#include "DisplayCore/Persistence/DisconnectedDisplayStore.h"

#include "DisplayCore/Persistence/FileLock.h"
#include "DisplayCore/Persistence/JSONFile.h"

#include <algorithm>

namespace lumenta {

namespace {

void createFolder(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    if (folder.empty()) return;
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code) {
        throw FileError("The folder “" + folder.string() + "” could not be created: " + code.message() + ".",
                        folder, code);
    }
}

// Writes a non-empty list, deletes the file for an empty one. The caller holds the lock.
void store(const std::vector<DisconnectedDisplayRecord>& records, const std::filesystem::path& url) {
    if (records.empty()) {
        JSONFile::remove(url);
    } else {
        JSONFile::write(records, url);
    }
}

void checkWritable(const DisconnectedDisplayStore& store) {
    if (!store.readOnly) return;
    throw FileError("The file “" + store.url.filename().string() + "” is only read here and cannot be changed.",
                    store.url, std::make_error_code(std::errc::read_only_file_system));
}

}  // namespace

std::filesystem::path DisconnectedDisplayStore::lockURL() const {
    std::filesystem::path lock = url;
    lock += ".lock";
    return lock;
}

std::vector<DisconnectedDisplayRecord> DisconnectedDisplayStore::load() const {
    return JSONFile::readIfPresent<std::vector<DisconnectedDisplayRecord>>(url).value_or(
        std::vector<DisconnectedDisplayRecord>{});
}

std::vector<DisconnectedDisplayRecord> DisconnectedDisplayStore::load(
    const std::optional<std::string>& bootSession) const {
    const auto isOtherSession = [&](const DisconnectedDisplayRecord& record) {
        return bootSession && record.bootSession && *record.bootSession != *bootSession;
    };
    std::vector<DisconnectedDisplayRecord> kept = load();
    // Nothing to prune: no lock taken, nothing written or created.
    if (std::none_of(kept.begin(), kept.end(), isOtherSession)) return kept;
    std::erase_if(kept, isOtherSession);

    // Prune under the lock, from a fresh read, so that records another process
    // added meanwhile survive. Losing the rewrite only delays the pruning.
    try {
        return update([&](std::vector<DisconnectedDisplayRecord>& records) { std::erase_if(records, isOtherSession); });
    } catch (const FileError&) {
    } catch (const JsonDecodingError&) {
    }
    return kept;
}

void DisconnectedDisplayStore::save(const std::vector<DisconnectedDisplayRecord>& records) const {
    checkWritable(*this);
    if (records.empty()) {
        clear();
        return;
    }
    createFolder(url);
    const FileLock lock(lockURL());
    JSONFile::write(records, url);
}

void DisconnectedDisplayStore::clear() const {
    // No file, nothing to delete: take no lock, so no lock file appears in a
    // folder the other program shares, and a read-only folder is no error.
    std::error_code code;
    const auto status = std::filesystem::symlink_status(url, code);
    if (code || !std::filesystem::exists(status)) return;
    checkWritable(*this);
    const auto lock = FileLock::ifFolderExists(lockURL());
    if (!lock) return;
    JSONFile::remove(url);
}

void DisconnectedDisplayStore::upsert(const DisconnectedDisplayRecord& record) const {
    update([&](std::vector<DisconnectedDisplayRecord>& records) {
        std::erase_if(records, [&](const DisconnectedDisplayRecord& old) {
            return old.displayID == record.displayID || old.systemID == record.systemID;
        });
        records.push_back(record);
    });
}

void DisconnectedDisplayStore::remove(uint32_t systemID) const {
    const auto matches = [systemID](const DisconnectedDisplayRecord& record) { return record.systemID == systemID; };
    // Most calls find nothing to forget: then take no lock and touch nothing.
    const std::vector<DisconnectedDisplayRecord> current = load();
    if (std::none_of(current.begin(), current.end(), matches)) return;
    update([&](std::vector<DisconnectedDisplayRecord>& records) { std::erase_if(records, matches); });
}

std::vector<DisconnectedDisplayRecord> DisconnectedDisplayStore::update(
    const std::function<void(std::vector<DisconnectedDisplayRecord>&)>& change) const {
    checkWritable(*this);
    createFolder(url);
    const FileLock lock(lockURL());
    const std::vector<DisconnectedDisplayRecord> before = load();
    std::vector<DisconnectedDisplayRecord> records = before;
    change(records);
    if (records != before) store(records, url);
    return records;
}

}  // namespace lumenta
