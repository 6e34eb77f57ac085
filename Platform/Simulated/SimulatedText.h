/*
 * Turns call arguments into the text the simulated Mac writes into its journal. Numbers and flags
 * use their plain decimal or true/false form, strings are wrapped in double quotes, displays
 * appear by number, and transactions appear by reference.
 */
#pragma once

#include "Platform/WindowServer.h"

#include <cstdint>
#include <string>
#include <string_view>

// How the simulated Mac writes arguments into its journal.
namespace lumenta::simtext {

inline std::string id(DisplayID display) { return std::to_string(display); }
inline std::string text(bool value) { return value ? "true" : "false"; }
inline std::string text(int32_t value) { return std::to_string(value); }
inline std::string text(uint32_t value) { return std::to_string(value); }
inline std::string text(int64_t value) { return std::to_string(value); }
inline std::string text(uint64_t value) { return std::to_string(value); }
// Shortest form: 90, 59.94, -0.5.
std::string text(double value);
inline std::string text(std::string_view value) { return "\"" + std::string(value) + "\""; }
inline std::string transaction(DisplayTransaction transaction) {
    // Transaction reference 7 is written as "#7", so it is not confused with a bare number
    // argument in the same entry.
    return "#" + std::to_string(transaction.reference);
}

}  // namespace lumenta::simtext
