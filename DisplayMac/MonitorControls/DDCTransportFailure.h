#pragma once

#include <exception>

namespace lumenta {

// The monitor acknowledged none of the writes of an exchange.
class DDCTransportFailure : public std::exception {
public:
    const char* what() const noexcept override { return "The monitor did not acknowledge DDC commands."; }
};

}  // namespace lumenta
