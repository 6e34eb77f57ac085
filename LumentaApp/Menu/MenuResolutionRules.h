#pragma once

#include "DisplayCore/Model/Display.h"
#include "DisplayCore/Persistence/Preferences.h"
#include "DisplayCore/Scaling/ResolutionGroup.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumenta {

// The resolution, refresh-rate, More Space and rotation choices of one display
// in the menu panel, as pure functions of the display and the preferences.
struct MenuResolutionRules {
    MenuResolutionRules() = delete;

    static constexpr size_t kTileLimit = 6;

    // One tile or chip: what it reads, whether it is the current choice, and the
    // mode a click asks for (none: a click does nothing).
    struct Choice {
        std::string key;
        QString title;
        QString detail;
        bool active = false;
        std::optional<DisplayMode> mode;
        friend bool operator==(const Choice&, const Choice&) = default;
    };

    // The groups outside More Space, largest first.
    static std::vector<ResolutionGroup> groups(const Display& display);
    // The group holding the current mode; none for a More Space mode or no mode.
    static std::optional<ResolutionGroup> currentGroup(const std::vector<ResolutionGroup>& groups,
                                                       const Display& display);
    // At most six: favourites, then the rest, HiDPI before standard; the current
    // group takes the last place when it would be left out.
    static std::vector<ResolutionGroup> tiles(const std::vector<ResolutionGroup>& groups,
                                              const std::optional<ResolutionGroup>& current,
                                              const Preferences& preferences, const std::string& displayID);
    static std::vector<Choice> resolutionChoices(const Display& display, const Preferences& preferences);
    // "All 9 resolutions…" when some group has no tile.
    static std::optional<QString> allResolutionsLink(size_t tileCount, size_t groupCount);

    // Refresh-rate chips: shown for a current group of two modes or more.
    static std::vector<Choice> refreshChoices(const Display& display, const QLocale& locale = QLocale());
    // 2 when some label is longer than 9 characters, else 3.
    static int refreshColumns(const std::vector<Choice>& chips);

    // More Space groups by width, ascending (stable).
    static std::vector<ResolutionGroup> moreSpace(const Display& display);
    // The 1x group at the native size: More Space switched off.
    static std::optional<ResolutionGroup> actualSize(const std::vector<ResolutionGroup>& groups, const Display& display);
    // Shown when there are More Space groups and the display is not rotated.
    static bool showsMoreSpace(const Display& display);
    static std::vector<Choice> moreSpaceChoices(const Display& display);

    // The allowed angle within 0.5° of the rotation, else 0.
    static int64_t shownRotation(double rotation);
    static bool isRotated(double rotation) { return shownRotation(rotation) != 0; }
    // The picker is disabled while a More Space mode runs.
    static bool rotationEnabled(const Display& display);
};

}  // namespace lumenta
