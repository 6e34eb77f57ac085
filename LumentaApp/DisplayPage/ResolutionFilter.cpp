#include "LumentaApp/DisplayPage/ResolutionFilter.h"

#include "DisplayCore/Scaling/ExtendedScaling.h"
#include "LumentaApp/DisplayPage/PageText.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace lumenta {
namespace {

QString withoutSpaces(QString text) { return text.remove(QLatin1Char(' ')); }

bool matches(const ResolutionGroup& group, const QString& query) {
    if (query.isEmpty()) return true;
    for (const DisplayMode& mode : group.modes())
        if (PageText::modeTitle(mode).contains(query, Qt::CaseInsensitive)) return true;
    return withoutSpaces(QString::fromStdString(group.title())).contains(withoutSpaces(query), Qt::CaseInsensitive);
}

}  // namespace

QString ResolutionFilter::title(Scope scope) {
    switch (scope) {
        case Scope::all: return QStringLiteral("All");
        case Scope::hiDPI: return QStringLiteral("HiDPI");
        case Scope::favorites: return QStringLiteral("Favorites");
    }
    return {};
}

std::vector<ResolutionGroup> ResolutionFilter::groups(const Display& display) {
    std::vector<ResolutionGroup> result;
    for (ResolutionGroup& group : ResolutionGroup::groups(display.modes))
        if (!group.isExtendedScaling()) result.push_back(std::move(group));
    return result;
}

std::optional<ResolutionGroup> ResolutionFilter::currentGroup(const Display& display,
                                                              const std::vector<ResolutionGroup>& groups) {
    if (!display.currentMode) return std::nullopt;
    for (const ResolutionGroup& group : groups)
        if (group.contains(display.currentMode)) return group;
    return std::nullopt;
}

std::vector<ResolutionGroup> ResolutionFilter::filtered(const std::vector<ResolutionGroup>& groups, Scope scope,
                                                        const QString& search, const Preferences& preferences,
                                                        const std::string& displayID) {
    const QString query = search.trimmed();
    std::vector<ResolutionGroup> ordered;
    for (const ResolutionGroup& group : groups)
        if (group.isHiDPI()) ordered.push_back(group);
    for (const ResolutionGroup& group : groups)
        if (!group.isHiDPI()) ordered.push_back(group);
    std::vector<ResolutionGroup> kept;
    for (const ResolutionGroup& group : ordered) {
        if (scope == Scope::hiDPI && !group.isHiDPI()) continue;
        if (scope == Scope::favorites && !preferences.isFavorite(group, displayID)) continue;
        if (!matches(group, query)) continue;
        kept.push_back(group);
    }
    return kept;
}

std::vector<ResolutionGroup> ResolutionFilter::visible(const std::vector<ResolutionGroup>& filtered, Scope scope,
                                                       const QString& search, bool showAll,
                                                       const std::optional<ResolutionGroup>& current) {
    if (scope != Scope::all || !search.isEmpty() || showAll || filtered.size() < kCapFrom) return filtered;
    std::vector<ResolutionGroup> shown(filtered.begin(), filtered.begin() + kCapped);
    if (current && std::find(shown.begin(), shown.end(), *current) == shown.end()) shown.push_back(*current);
    return shown;
}

QString ResolutionFilter::emptyMessage(const std::vector<ResolutionGroup>& groups, Scope scope,
                                       const QString& search) {
    if (groups.empty()) return QStringLiteral("macOS reports no selectable modes for this display.");
    if (scope == Scope::favorites && search.isEmpty())
        return QStringLiteral("No favorites yet. Right-click a resolution to add it.");
    return QStringLiteral("No resolutions match.");
}

QString ResolutionFilter::detail(const ResolutionGroup& group, const std::optional<QString>& caption) {
    if (caption) return *caption;
    const QString kind = group.isHiDPI() ? QStringLiteral("HiDPI") : QStringLiteral("Standard");
    std::set<int64_t> rates;
    for (const DisplayMode& mode : group.modes()) {
        const double rounded = std::round(mode.refreshRate);
        if (std::isfinite(rounded) && rounded > 0 && rounded < 1e9) rates.insert(static_cast<int64_t>(rounded));
    }
    if (rates.empty()) return kind;
    if (rates.size() == 1) return kind + QStringLiteral(" · %1 Hz").arg(*rates.begin());
    return kind + QStringLiteral(" · up to %1 Hz").arg(*rates.rbegin());
}

std::vector<ResolutionGroup> ResolutionFilter::moreSpaceGroups(const Display& display) {
    std::vector<ResolutionGroup> result;
    for (ResolutionGroup& group : ResolutionGroup::groups(display.modes))
        if (group.isExtendedScaling()) result.push_back(std::move(group));
    std::stable_sort(result.begin(), result.end(),
                     [](const ResolutionGroup& a, const ResolutionGroup& b) { return a.width() < b.width(); });
    return result;
}

std::optional<ResolutionGroup> ResolutionFilter::actualSize(const Display& display) {
    const auto native = ExtendedScaling::nativeSize(display.modes);
    if (!native) return std::nullopt;
    for (const ResolutionGroup& group : ResolutionGroup::groups(display.modes))
        if (group.width() == native->width && group.height() == native->height && !group.isHiDPI()) return group;
    return std::nullopt;
}

}  // namespace lumenta
