#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace lumenta {

// A display's colour transfer table: one lookup curve per channel, entries
// nominally 0 (black) … 1 (full output). Holds the checks on a captured table,
// the dimming formula and the tolerant comparison used to verify a write.
struct GammaTable {
    // Why a captured table is not trusted, in the order the checks run.
    enum class Issue { wrongSize, nonFinite, allBlack, excessivePeak };

    std::vector<float> red;
    std::vector<float> green;
    std::vector<float> blue;

    // Entries per channel of a usable table.
    static constexpr int64_t size = 256;
    // A table whose largest entry exceeds this is not trusted.
    static constexpr float peakLimit = 1.01f;
    // Largest difference per entry that still counts as a match after a write.
    static constexpr float tolerance = 0.01f;
    // The lowest level dimmed() uses.
    static constexpr double minimumBrightness = 0.05;

    // The identity curve (i / 255 in every channel), the fallback baseline.
    // Built once, on first use.
    static const GammaTable& linear();

    // The largest of the three channel maxima; an empty channel counts as 0.
    // Entries that are not a number are skipped, so a channel holding only
    // NaN counts as empty.
    float peak() const;

    // The first failing check of three raw channels, or none.
    static std::optional<Issue> issue(const std::vector<float>& red, const std::vector<float>& green,
                                      const std::vector<float>& blue);

    // The channels as a table when they have no issue, else linear().
    static GammaTable baseline(std::vector<float> red, std::vector<float> green, std::vector<float> blue);

    // The table scaled down to a brightness level, darker steps lifted by the
    // gamma assist. Levels that are NaN, infinite or 1 and above leave the table
    // unchanged; levels at or below minimumBrightness use minimumBrightness.
    static GammaTable dimmed(const GammaTable& table, double brightness, double gammaAssist);

    // Whether every channel has the same length in both tables and every pair
    // of entries is finite and differs by no more than the tolerance.
    bool matches(const GammaTable& other, float tolerance) const;

    // Same lengths and exactly equal entries (NaN never equals NaN).
    bool operator==(const GammaTable&) const = default;
};

}  // namespace lumenta
