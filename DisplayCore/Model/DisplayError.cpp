/*
 * Builds a DisplayError; for the pendingChange kind any message given is dropped in favour of a
 * fixed sentence.
 */
#include "DisplayCore/Model/DisplayError.h"

namespace lumenta {

DisplayError::DisplayError(Kind kind, std::string message)
    : kind_(kind),
      description_(kind == Kind::pendingChange ? std::string("Keep or revert the current display change first.")
                                               : std::move(message)) {}

}  // namespace lumenta
