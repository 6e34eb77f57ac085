#pragma once

#include <string>

namespace lumenta {

// Writes all bytes to standard output; throws FileError with a sentence when
// they cannot be written (a closed pipe, a full disk).
void writeStandardOutput(const std::string& bytes);

// One write to standard error; failures are ignored, there is nowhere left to report them.
void writeStandardError(const std::string& bytes);

// A closed pipe then fails the write with EPIPE instead of killing the process.
void ignoreBrokenPipeSignal();

}  // namespace lumenta
