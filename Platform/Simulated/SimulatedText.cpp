/*
 * Formats doubles for the journal as the shortest text that std::to_chars finds will read back to
 * the same value.
 */
#include "Platform/Simulated/SimulatedText.h"

#include <charconv>

namespace lumenta::simtext {

std::string text(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace lumenta::simtext
