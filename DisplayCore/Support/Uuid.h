#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace lumenta {

// A 128-bit universally unique identifier.
struct Uuid {
    std::array<uint8_t, 16> bytes{};

    // A new random (version 4) identifier.
    static Uuid random();
    // The canonical 36-character text, either case; nullopt for anything else.
    static std::optional<Uuid> parse(std::string_view text);
    // Canonical text in upper case, e.g. "E621E1F8-C36C-495A-93FC-0C247A3E6E5F".
    std::string uuidString() const;
    // The same 36 characters without allocating.
    static constexpr size_t kTextLength = 36;
    void writeText(char (&text)[kTextLength]) const;

    friend bool operator==(const Uuid&, const Uuid&) = default;
};

// Where new identifiers come from; injected wherever a test needs them fixed.
using UuidSource = std::function<Uuid()>;

}  // namespace lumenta
