#pragma once

#include "DisplayCore/Persistence/RecoveryRecord.h"

#include <filesystem>
#include <optional>

namespace lumenta {

// The file recovery.json. Holds only its location; every call goes to disk.
struct RecoveryStore {
    std::filesystem::path url;

    friend bool operator==(const RecoveryStore&, const RecoveryStore&) = default;

    // The record, or nothing when there is no file. A file that cannot be read
    // or decoded throws (FileError, JsonDecodingError) and is left as it is.
    std::optional<RecoveryRecord> load() const;
    // Replaces the file atomically, creating its folder.
    void save(const RecoveryRecord& record) const;
    // Removes the file; nothing happens when there is none. Never removes a
    // folder standing at that path (that throws FileError).
    void clear() const;
};

}  // namespace lumenta
