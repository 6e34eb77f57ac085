#pragma once

#include "DisplayCore/Json/JsonCoding.h"
#include "DisplayCore/Json/JsonError.h"
#include "DisplayCore/Json/JsonTextWriter.h"
#include "DisplayCore/Json/JsonWriter.h"
#include "DisplayCore/Persistence/FileError.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace lumenta {

// Reading and atomic writing of every JSON document, with one byte layout
// (see writeJson) and one write discipline.
namespace JSONFile {

// The encoded bytes of a value, exactly as write() stores them. A type that
// offers encodeJson(JsonTextWriter&, const T&) is written straight as text (the
// same bytes, without building a tree first); any other through its tree.
template <class T>
std::string encode(const T& value) {
    if constexpr (requires(JsonTextWriter& out) { encodeJson(out, value); }) {
        JsonTextWriter out;
        encodeJson(out, value);
        return out.take();
    } else {
        return writeJson(encodeJson(value));
    }
}

// No document comes near this size; a larger file is refused rather than read
// into memory.
inline constexpr size_t kMaximumDocumentSize = 16 * 1024 * 1024;

// Reads the whole file. Throws FileError (isNotFound() for a missing file); a
// FIFO, a device or anything else that is not a regular file, and a file larger
// than kMaximumDocumentSize, are refused without waiting or reading them.
std::string readBytes(const std::filesystem::path& file);

// The extended attribute a temporary file carries while it is written: its own
// name. With the lock its writer holds on it until the rename, what proves a
// leftover of a killed writer is ours (StaleTemporaryFiles).
inline constexpr const char* kTemporaryMark = "user.lumenta.temporary";

// Writes a temporary file beside the target, flushes it to disk and renames it
// over the target. The temporary file has no name until just before the rename
// (where the file system allows), so a killed process leaves none behind; the
// name is "." + the target's name + "." + 8 upper-case hexadecimal digits (or
// the 6 letters and digits of the named fallback), and the file carries
// kTemporaryMark and its writer's lock until the rename. A
// symbolic link is followed and the file it names replaced. A document is only
// ever a regular file: a target that is something else (a device, a FIFO, a
// socket) is refused untouched, so nothing is poured into a device or waits on
// a pipe. A failure throws FileError and leaves the old file intact and no
// temporary file behind.
void writeBytes(const std::string& bytes, const std::filesystem::path& file);

// As writeBytes, for a document `produce` writes into a JsonTextWriter: its text
// goes to the temporary file piece by piece as it is written, never whole in
// memory. An exception `produce` throws (an encoding error) leaves the old file
// intact and no temporary file behind, and is thrown on.
void writeStreamed(const std::function<void(JsonTextWriter&)>& produce, const std::filesystem::path& file);

// As writeBytes, for output a person names (a report saved with --output): a
// FIFO, a character device or a socket already at the path gets the bytes
// straight in (standard output named as a file, a pipe to another program).
// Opened without blocking: a FIFO that nothing reads fails at once.
void writeOutputBytes(const std::string& bytes, const std::filesystem::path& file);

// Removes a file (never a folder). Returns false when there was none; throws
// FileError when it cannot be removed.
bool remove(const std::filesystem::path& file);

// Decodes the whole file. Throws FileError, or JsonDecodingError whose text
// names the file and the key path.
template <class T>
T read(const std::filesystem::path& file) {
    const std::string bytes = readBytes(file);
    try {
        const Json document = parseJson(bytes);
        return JsonReader(document).decode<T>();
    } catch (const JsonDecodingError& error) {
        throw JsonDecodingError("The file “" + file.filename().string() + "” could not be read: " + error.what());
    }
}

// As read(), but a missing file is no document (nullopt) rather than an error:
// the file is opened directly, never tested for first, so another program
// deleting it in between cannot turn "missing" into a failure.
template <class T>
std::optional<T> readIfPresent(const std::filesystem::path& file) {
    try {
        return read<T>(file);
    } catch (const FileError& error) {
        if (error.isNotFound()) return std::nullopt;
        throw;
    }
}

namespace detail {
void createFolderOf(const std::filesystem::path& file);
// For tests: called with the temporary file's path just before the rename; an
// exception it throws ends the write there, as a kill would.
extern void (*beforeRename)(const std::string& temporary);
}  // namespace detail

// Encodes and writes; an encoding error throws and leaves nothing changed on
// disk but the folder. A type written straight as text is streamed
// (writeStreamed), so that a long document is never held whole.
template <class T>
void write(const T& value, const std::filesystem::path& file) {
    detail::createFolderOf(file);
    if constexpr (requires(JsonTextWriter& out) { encodeJson(out, value); }) {
        writeStreamed([&](JsonTextWriter& out) { encodeJson(out, value); }, file);
    } else {
        writeBytes(encode(value), file);
    }
}

// As write(), through writeOutputBytes.
template <class T>
void writeOutput(const T& value, const std::filesystem::path& file) {
    detail::createFolderOf(file);
    writeOutputBytes(encode(value), file);
}

}  // namespace JSONFile

}  // namespace lumenta
