#pragma once

#include <exception>
#include <string>

namespace lumenta {

// The sentence shown to the user for a caught error. Our own errors carry it
// as what(); the few standard ones whose text is not meant for people (out of
// memory, file-system errors) get a readable sentence; anything else, or an
// empty text, gets a general sentence.
std::string userMessage(const std::exception& error);
std::string userMessage(std::exception_ptr error);

}  // namespace lumenta
