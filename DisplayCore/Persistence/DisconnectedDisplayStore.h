#pragma once

#include "DisplayCore/Persistence/DisconnectedDisplayRecord.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lumenta {

// The memory of displays turned off in software: disconnected-displays.json,
// shared by the app and panelscope. The file exists only while it holds a
// record. Every change happens under an advisory lock on the sibling file
// "<name>.lock", so two processes changing the memory at once never lose each
// other's records. Holds only the location; every call goes to disk.
struct DisconnectedDisplayStore {
    std::filesystem::path url;
    // A reader that never changes the file (a report): every change throws
    // FileError and nothing on disk is touched.
    bool readOnly = false;

    friend bool operator==(const DisconnectedDisplayStore&, const DisconnectedDisplayStore&) = default;

    // The sibling lock file.
    std::filesystem::path lockURL() const;

    // Every record, in file order; empty when there is no file. A file that
    // cannot be read or decoded throws (FileError, JsonDecodingError).
    std::vector<DisconnectedDisplayRecord> load() const;
    // The records of this boot session (and those without one); all of them
    // when bootSession is absent. Records of other sessions are also removed
    // from the file, but a failure to rewrite it is ignored: the kept records
    // are returned all the same, so displays that are still off stay known.
    std::vector<DisconnectedDisplayRecord> load(const std::optional<std::string>& bootSession) const;
    // Replaces the content with the list; an empty list deletes the file.
    void save(const std::vector<DisconnectedDisplayRecord>& records) const;
    // Deletes the file; nothing happens when there is none.
    void clear() const;
    // Adds the record at the end, replacing any record of the same display id
    // or the same system number.
    void upsert(const DisconnectedDisplayRecord& record) const;
    // Forgets the records of one display number; writes nothing when none has it.
    void remove(uint32_t systemID) const;

    // Reads the records under the lock, lets change() edit them and writes the
    // result back (deleting the file when it is empty, writing nothing when it
    // is unchanged); returns the result. A read error or an exception from
    // change() leaves the file untouched and is passed on.
    std::vector<DisconnectedDisplayRecord> update(
        const std::function<void(std::vector<DisconnectedDisplayRecord>&)>& change) const;
};

}  // namespace lumenta
