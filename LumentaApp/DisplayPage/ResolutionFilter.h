#pragma once

#include "DisplayCore/Model/Display.h"
#include "DisplayCore/Persistence/Preferences.h"
#include "DisplayCore/Scaling/ResolutionGroup.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace lumenta {

// Which of a display's resolutions the resolution and More Space sections list.
struct ResolutionFilter {
    ResolutionFilter() = delete;
    enum class Scope { all, hiDPI, favorites };

    // The filter bar shows from this many groups on; the grid is capped above kCapFrom.
    static constexpr size_t kFilterBarFrom = 9;
    static constexpr size_t kCapFrom = 11;
    static constexpr size_t kCapped = 8;

    // "All", "HiDPI", "Favorites".
    static QString title(Scope scope);

    // The display's ordinary resolutions (no More Space sizes).
    static std::vector<ResolutionGroup> groups(const Display& display);
    // The group holding the current mode.
    static std::optional<ResolutionGroup> currentGroup(const Display& display,
                                                       const std::vector<ResolutionGroup>& groups);
    // HiDPI first, then the scope, then the search text (trimmed) against each
    // mode's title or, spaces removed, the group's title; case-insensitive.
    static std::vector<ResolutionGroup> filtered(const std::vector<ResolutionGroup>& groups, Scope scope,
                                                 const QString& search, const Preferences& preferences,
                                                 const std::string& displayID);
    // The first eight (and the current group) while the list is long, unfiltered
    // and not lifted; otherwise the whole filtered list.
    static std::vector<ResolutionGroup> visible(const std::vector<ResolutionGroup>& filtered, Scope scope,
                                                const QString& search, bool showAll,
                                                const std::optional<ResolutionGroup>& current);
    // The message shown when nothing is listed.
    static QString emptyMessage(const std::vector<ResolutionGroup>& groups, Scope scope, const QString& search);
    // A tile's second line: the caption, else "HiDPI"/"Standard" with its rates.
    static QString detail(const ResolutionGroup& group, const std::optional<QString>& caption = std::nullopt);

    // The More Space sizes, narrowest first.
    static std::vector<ResolutionGroup> moreSpaceGroups(const Display& display);
    // The native 1x size the More Space section offers to return to.
    static std::optional<ResolutionGroup> actualSize(const Display& display);
};

}  // namespace lumenta
