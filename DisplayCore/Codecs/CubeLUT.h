#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumenta {

// A three-dimensional colour lookup table read from the text ".cube" format,
// with trilinear lookup. Only 3D tables are accepted; 1D and combined tables
// are refused.
struct CubeLUT {
    // A sample value, a domain bound, a lookup input or a lookup output.
    struct RGB {
        double red = 0;
        double green = 0;
        double blue = 0;

        bool operator==(const RGB&) const = default;
    };

    // Why a text could not be read, with the line where it was found (counted
    // from 1; 0 for a lookup with non-finite input). what() is
    // "CUBE line <line>: <reason>".
    class ParseError : public std::exception {
    public:
        ParseError(int64_t line, std::string reason);

        int64_t line() const noexcept { return line_; }
        const std::string& reason() const noexcept { return reason_; }

        const std::string& errorDescription() const noexcept { return description_; }
        const char* what() const noexcept override { return description_.c_str(); }

        friend bool operator==(const ParseError& a, const ParseError& b) noexcept {
            return a.line_ == b.line_ && a.reason_ == b.reason_;
        }

    private:
        int64_t line_;
        std::string reason_;
        std::string description_;
    };

    // Grid points per axis, inclusive.
    static constexpr int64_t minimumSize = 2;
    static constexpr int64_t maximumSize = 256;

    std::optional<std::string> title;
    // Grid points along each axis, minimumSize…maximumSize.
    int64_t size = 0;
    RGB domainMin{0, 0, 0};
    RGB domainMax{1, 1, 1};
    // size³ entries; grid point (r, g, b) is at r + size × (g + size × b), red
    // varying fastest, as the lines appear in the file.
    std::vector<RGB> samples;

    // Reads a whole .cube text (UTF-8; a leading byte-order mark is skipped).
    // Throws ParseError, and only that, when the text is not a complete 3D
    // table. Numbers are read the same way in every locale.
    static CubeLUT parse(std::string_view text);

    // The trilinearly interpolated colour for an input, clamped to the domain.
    // Throws ParseError (line 0) when a component is not finite.
    RGB sample(const RGB& input) const;

    bool operator==(const CubeLUT&) const = default;
};

}  // namespace lumenta
