#pragma once

#include <stdexcept>
#include <string>

namespace lumenta {

// A document that cannot be decoded. what() is one sentence naming the key
// path and the problem.
class JsonDecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value that cannot be written as JSON (a NaN or infinite number).
class JsonEncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace lumenta
