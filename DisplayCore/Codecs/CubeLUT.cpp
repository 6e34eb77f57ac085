/*
 * Parses .cube text into a `CubeLUT` and looks colours up in it. `Parser` walks the text one line
 * at a time through `CubeText::scanLine`. Keyword lines fill the header, every other non-empty
 * line is a sample, and `finish` checks the sample count and domains at the end. `sample` maps
 * each input component with `axisFor` to two neighbouring grid indices and weights, then blends
 * the eight surrounding grid points.
 */
#include "DisplayCore/Codecs/CubeLUT.h"

#include "DisplayCore/Codecs/CubeText.h"
#include "DisplayCore/Support/UTF8.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace lumenta {

namespace {

// Shortest possible sample line ("0 0 0") plus its line end: bounds how many
// samples the rest of a text can hold, so a declared size never makes us
// reserve more than the text could fill.
constexpr size_t kShortestSampleLine = 6;

// Distinct bits, so `seen_` records every header met in one mask and a repeat is found with a
// single AND.
enum Keyword : unsigned { kNone = 0, kTitle = 1, kSize = 2, kDomainMin = 4, kDomainMax = 8 };

Keyword keywordOf(std::string_view token) {
    if (token == "TITLE") return kTitle;
    if (token == "LUT_3D_SIZE") return kSize;
    if (token == "DOMAIN_MIN") return kDomainMin;
    if (token == "DOMAIN_MAX") return kDomainMax;
    return kNone;
}

// A decimal integer of digits with an optional sign, if it lies in
// minimumSize…maximumSize.
std::optional<int64_t> readSize(std::string_view token) {
    size_t i = 0;
    bool negative = false;
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
        negative = token[0] == '-';
        i = 1;
    }
    // An empty token, or a sign alone, is not a number.
    if (i == token.size()) return std::nullopt;
    int64_t value = 0;
    for (; i < token.size(); ++i) {
        const char c = token[i];
        if (c < '0' || c > '9') return std::nullopt;
        // Anything past the maximum is refused anyway; stop growing early.
        if (value <= CubeLUT::maximumSize) value = value * 10 + (c - '0');
    }
    // "-5" becomes -5 and is refused below the minimum. "257", and any longer digit run, stay
    // above 256 and are refused.
    if (negative) value = -value;
    if (value < CubeLUT::minimumSize || value > CubeLUT::maximumSize) return std::nullopt;
    return value;
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    CubeLUT run() {
        // Scanning starts past a byte-order mark, so it never joins the first token.
        size_t pos = CubeText::byteOrderMarkLength(text_);
        while (true) {
            // Counted before scanning, so `fail` names the 1-based line being read. Blank and
            // comment-only lines are counted too.
            ++line_;
            const CubeText::Line line = CubeText::scanLine(text_, pos);
            if (line.tokenCount > 0) readLine(line);
            if (!line.hasNext) break;
            pos = line.next;
        }
        finish();
        return std::move(table_);
    }

private:
    [[noreturn]] void fail(std::string reason) const { throw CubeLUT::ParseError(line_, std::move(reason)); }

    void readLine(const CubeText::Line& line) {
        const Keyword keyword = keywordOf(line.tokens[0]);
        if (keyword == kNone) {
            readSample(line);
            return;
        }
        // Any header after the first sample is refused.
        if (!table_.samples.empty()) fail("Headers must precede sample data.");
        if ((seen_ & keyword) != 0) fail("Duplicate " + std::string(line.tokens[0]) + ".");
        seen_ |= keyword;
        switch (keyword) {
        case kTitle: readTitle(line.content); break;
        case kSize: readSizeLine(line); break;
        case kDomainMin: table_.domainMin = triple(line, 1); break;
        case kDomainMax: table_.domainMax = triple(line, 1); break;
        case kNone: break;
        }
    }

    void readTitle(std::string_view line) {
        // `content` starts at the first token, which is the 5-byte keyword. The quoted title may
        // hold spaces, and a "#" that scanLine kept because it lay inside quotes.
        const std::string_view rest = CubeText::trimSpaces(line.substr(5));
        // For `TITLE "Warm"` the inner text is Warm. `TITLE Warm` or `TITLE "a"b"` fails.
        if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"') fail("TITLE must be quoted.");
        const std::string_view inner = rest.substr(1, rest.size() - 2);
        if (inner.find('"') != std::string_view::npos) fail("TITLE must be quoted.");
        table_.title = replacingInvalidUTF8(inner);
    }

    void readSizeLine(const CubeText::Line& line) {
        std::optional<int64_t> size;
        // Exactly two tokens, as in "LUT_3D_SIZE 33". Any extra token makes `size` stay empty.
        if (line.tokenCount == 2) size = readSize(line.tokens[1]);
        if (!size) fail("LUT_3D_SIZE must be an integer from 2 through 256.");
        table_.size = *size;
        // For 33 this is 35937. At most 256³ = 16,777,216, which fits easily.
        expected_ = static_cast<size_t>(*size * *size * *size);
        const size_t remaining = text_.size() - line.next;
        // The reservation is capped by what the rest of the text could hold. The +1 allows a last
        // line without a line end; 60 bytes left reserve (61)/6 = 10 slots even for size 256.
        table_.samples.reserve(std::min(expected_, (remaining + 1) / kShortestSampleLine));
    }

    void readSample(const CubeText::Line& line) {
        if (table_.size == 0) fail("Expected LUT_3D_SIZE before samples; 1D and combined LUTs are unsupported.");
        // Stops at exactly size³, so a surplus line fails where it appears.
        if (table_.samples.size() == expected_) fail("Too many samples.");
        table_.samples.push_back(triple(line, 0));
    }

    // Three finite numbers from the tokens at first… (and none after them).
    CubeLUT::RGB triple(const CubeText::Line& line, size_t first) const {
        // Samples start at token 0. `DOMAIN_MIN` and `DOMAIN_MAX` start at 1, after the keyword.
        if (line.tokenCount != first + 3) fail("Expected three finite numbers.");
        std::array<double, 3> values{};
        for (size_t i = 0; i < 3; ++i) {
            const std::optional<double> value = CubeText::readDouble(line.tokens[first + i]);
            // `readDouble` turns an overflowing "1e999" into infinity, which is refused here, as
            // is NaN.
            if (!value || !std::isfinite(*value)) fail("Expected three finite numbers.");
            values[i] = *value;
        }
        return {values[0], values[1], values[2]};
    }

    void finish() {
        if (table_.size == 0) {
            line_ = 1;
            fail("Missing LUT_3D_SIZE.");
        }
        if (table_.samples.size() != expected_) {
            fail("Expected " + std::to_string(expected_) + " samples, found " +
                 std::to_string(table_.samples.size()) + ".");
        }
        line_ = 1;
        const CubeLUT::RGB& lo = table_.domainMin;
        const CubeLUT::RGB& hi = table_.domainMax;
        for (auto [min, max] : {std::pair{lo.red, hi.red}, {lo.green, hi.green}, {lo.blue, hi.blue}}) {
            // `max - min` can overflow even with finite bounds: -1e308 to 1e308 gives infinity and
            // is refused.
            if (!(max > min) || !std::isfinite(max - min)) {
                fail("Each domain maximum must exceed its minimum by a finite amount.");
            }
        }
    }

    std::string_view text_;
    CubeLUT table_;
    int64_t line_ = 0;
    unsigned seen_ = 0;
    size_t expected_ = 0;
};

// The two grid indices around an input along one axis (lower, upper) and
// their weights (1 − fraction, fraction).
struct Axis {
    std::array<int64_t, 2> index;
    std::array<double, 2> weights;
};

Axis axisFor(double value, double min, double max, int64_t size) {
    const double last = static_cast<double>(size - 1);
    // Clamps to the domain, then scales to 0…size−1. For size 33, domain 0…1 and input 0.5, the
    // position is 16.
    double position = (std::min(std::max(value, min), max) - min) / (max - min) * last;
    // Only a hand-built table with a degenerate domain can get here with NaN
    // or a position past the grid.
    if (!(position >= 0)) position = 0;
    if (position > last) position = last;
    const auto lower = static_cast<int64_t>(std::floor(position));
    const double fraction = position - static_cast<double>(lower);
    // At the top edge the upper index is clamped to the last point, and its weight is 0. Position
    // 16.25 gives indices {16, 17} and weights {0.75, 0.25}.
    return {{lower, std::min(lower + 1, size - 1)}, {1 - fraction, fraction}};
}

}  // namespace

// Built once, so `what()` can return a pointer that stays valid for the exception's life.
CubeLUT::ParseError::ParseError(int64_t line, std::string reason)
    : line_(line), reason_(std::move(reason)), description_("CUBE line " + std::to_string(line_) + ": " + reason_) {}

CubeLUT CubeLUT::parse(std::string_view text) {
    return Parser(text).run();
}

CubeLUT::RGB CubeLUT::sample(const RGB& input) const {
    if (!std::isfinite(input.red) || !std::isfinite(input.green) || !std::isfinite(input.blue)) {
        throw ParseError(0, "Sample input must be finite.");
    }
    // The fields are public and may be set by hand, so the sample count is rechecked before it is
    // used to index.
    if (size < minimumSize || size > maximumSize || samples.size() != static_cast<size_t>(size * size * size)) {
        throw std::invalid_argument("The colour table's samples do not match its size.");
    }
    const Axis r = axisFor(input.red, domainMin.red, domainMax.red, size);
    const Axis g = axisFor(input.green, domainMin.green, domainMax.green, size);
    const Axis b = axisFor(input.blue, domainMin.blue, domainMax.blue, size);

    RGB result{0, 0, 0};
    // Eight corners whose weights are products of the axis weights and sum to 1.
    for (size_t bk = 0; bk < 2; ++bk) {
        for (size_t gk = 0; gk < 2; ++gk) {
            for (size_t rk = 0; rk < 2; ++rk) {
                const double weight = r.weights[rk] * g.weights[gk] * b.weights[bk];
                const RGB& s = samples[static_cast<size_t>(r.index[rk] + size * (g.index[gk] + size * b.index[bk]))];
                result.red += weight * s.red;
                result.green += weight * s.green;
                result.blue += weight * s.blue;
            }
        }
    }
    return result;
}

}  // namespace lumenta
