/*
 * Makes, parses and formats 128-bit identifiers. random draws 16 bytes from one shared 64-bit
 * Mersenne Twister, seeded once from std::random_device and guarded by a mutex, then sets the
 * version and variant bits. parse accepts only the 36-character hyphenated form, in either case.
 * writeText writes upper-case text into a fixed buffer, which uuidString copies into a string.
 */
#include "DisplayCore/Support/Uuid.h"

#include <mutex>
#include <random>

namespace lumenta {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isDashPosition(size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

}  // namespace

Uuid Uuid::random() {
    static std::mutex mutex;
    // A function-local static, so the lambda seeds the engine exactly once, on the first call, and
    // the language makes that initialization thread-safe.
    static std::mt19937_64 engine{[] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64{seed};
    }()};
    Uuid uuid;
    {
        // The engine's state changes on every draw, so concurrent callers must take turns to avoid
        // a data race.
        std::lock_guard lock(mutex);
        for (size_t i = 0; i < 16; i += 8) {
            uint64_t word = engine();
            // Each 64-bit word fills eight bytes, least significant byte first, so two draws cover
            // all 16.
            for (size_t j = 0; j < 8; ++j) uuid.bytes[i + j] = static_cast<uint8_t>(word >> (8 * j));
        }
    }
    uuid.bytes[6] = static_cast<uint8_t>((uuid.bytes[6] & 0x0F) | 0x40);  // version 4
    uuid.bytes[8] = static_cast<uint8_t>((uuid.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return uuid;
}

std::optional<Uuid> Uuid::parse(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Uuid uuid;
    size_t byte = 0;
    for (size_t i = 0; i < 36;) {
        if (isDashPosition(i)) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        const int high = hexValue(text[i]);
        const int low = i + 1 < 36 ? hexValue(text[i + 1]) : -1;
        if (high < 0 || low < 0 || isDashPosition(i + 1)) return std::nullopt;
        uuid.bytes[byte++] = static_cast<uint8_t>(high * 16 + low);
        i += 2;
    }
    return uuid;
}

std::string Uuid::uuidString() const {
    char text[kTextLength];
    writeText(text);
    return std::string(text, sizeof text);
}

void Uuid::writeText(char (&text)[kTextLength]) const {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    size_t at = 0;
    for (size_t i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give the 8-4-4-4-12 grouping of 36 characters.
        if (i == 4 || i == 6 || i == 8 || i == 10) text[at++] = '-';
        text[at++] = kDigits[bytes[i] >> 4];
        text[at++] = kDigits[bytes[i] & 0x0F];
    }
}

}  // namespace lumenta
