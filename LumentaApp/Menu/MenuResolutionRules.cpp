#include "LumentaApp/Menu/MenuResolutionRules.h"

#include "DisplayCore/Rules/Rotation.h"
#include "DisplayCore/Scaling/ExtendedScaling.h"
#include "LumentaApp/Kit/RateText.h"

#include <algorithm>

namespace lumenta {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

bool runsMoreSpace(const Display& display) {
    return display.currentMode && isExtendedScaling(*display.currentMode);
}

}  // namespace

std::vector<ResolutionGroup> MenuResolutionRules::groups(const Display& display) {
    std::vector<ResolutionGroup> result;
    for (auto& group : ResolutionGroup::groups(display.modes)) {
        if (!group.isExtendedScaling()) result.push_back(std::move(group));
    }
    return result;
}

std::optional<ResolutionGroup> MenuResolutionRules::currentGroup(const std::vector<ResolutionGroup>& groups,
                                                                 const Display& display) {
    if (!display.currentMode || isExtendedScaling(*display.currentMode)) return std::nullopt;
    for (const auto& group : groups) {
        if (group.contains(display.currentMode)) return group;
    }
    return std::nullopt;
}

std::vector<ResolutionGroup> MenuResolutionRules::tiles(const std::vector<ResolutionGroup>& groups,
                                                        const std::optional<ResolutionGroup>& current,
                                                        const Preferences& preferences, const std::string& displayID) {
    std::vector<ResolutionGroup> ordered;
    for (const auto& group : groups) {
        if (group.isHiDPI()) ordered.push_back(group);
    }
    for (const auto& group : groups) {
        if (!group.isHiDPI()) ordered.push_back(group);
    }
    std::vector<ResolutionGroup> favourites;
    std::vector<ResolutionGroup> rest;
    for (const auto& group : ordered) {
        (preferences.isFavorite(group, displayID) ? favourites : rest).push_back(group);
    }
    std::vector<ResolutionGroup> list = std::move(favourites);
    list.insert(list.end(), rest.begin(), rest.end());
    if (list.size() > kTileLimit) list.erase(list.begin() + static_cast<std::ptrdiff_t>(kTileLimit), list.end());
    if (current && !list.empty() && std::find(list.begin(), list.end(), *current) == list.end()) {
        list.back() = *current;
    }
    return list;
}

std::vector<MenuResolutionRules::Choice> MenuResolutionRules::resolutionChoices(const Display& display,
                                                                                const Preferences& preferences) {
    const auto all = groups(display);
    const auto current = currentGroup(all, display);
    std::vector<Choice> choices;
    for (const auto& group : tiles(all, current, preferences, display.id)) {
        choices.push_back({.key = group.id(),
                           .title = qs(group.title()),
                           .detail = group.isHiDPI() ? QStringLiteral("HiDPI") : QStringLiteral("Standard"),
                           .active = current && group == *current,
                           .mode = group.preferredMode(display.currentMode)});
    }
    return choices;
}

std::optional<QString> MenuResolutionRules::allResolutionsLink(size_t tileCount, size_t groupCount) {
    if (tileCount >= groupCount) return std::nullopt;
    return QStringLiteral("All ") + QString::number(groupCount) + QStringLiteral(" resolutions…");
}

std::vector<MenuResolutionRules::Choice> MenuResolutionRules::refreshChoices(const Display& display,
                                                                             const QLocale& locale) {
    const auto current = currentGroup(groups(display), display);
    if (!current || current->modes().size() < 2) return {};
    const auto labels = DisplayMode::shortRefreshLabels(current->modes(), RateText::decimalSeparator(locale));
    std::vector<Choice> chips;
    for (const auto& mode : current->modes()) {
        const auto label = labels.find(mode.id);
        chips.push_back({.key = mode.id,
                         .title = label != labels.end() ? qs(label->second) : RateText::shortRate(mode, locale),
                         .active = display.currentMode && mode.id == display.currentMode->id,
                         .mode = mode});
    }
    return chips;
}

int MenuResolutionRules::refreshColumns(const std::vector<Choice>& chips) {
    const bool longLabel =
        std::any_of(chips.begin(), chips.end(), [](const Choice& chip) { return chip.title.size() > 9; });
    return longLabel ? 2 : 3;
}

std::vector<ResolutionGroup> MenuResolutionRules::moreSpace(const Display& display) {
    std::vector<ResolutionGroup> result;
    for (auto& group : ResolutionGroup::groups(display.modes)) {
        if (group.isExtendedScaling()) result.push_back(std::move(group));
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const ResolutionGroup& a, const ResolutionGroup& b) { return a.width() < b.width(); });
    return result;
}

std::optional<ResolutionGroup> MenuResolutionRules::actualSize(const std::vector<ResolutionGroup>& groups,
                                                               const Display& display) {
    const auto native = ExtendedScaling::nativeSize(display.modes);
    if (!native) return std::nullopt;
    for (const auto& group : groups) {
        if (group.width() == native->width && group.height() == native->height &&
            group.width() >= group.pixelWidth() && group.height() >= group.pixelHeight()) {
            return group;
        }
    }
    return std::nullopt;
}

bool MenuResolutionRules::showsMoreSpace(const Display& display) {
    return !isRotated(display.rotation) && !moreSpace(display).empty();
}

std::vector<MenuResolutionRules::Choice> MenuResolutionRules::moreSpaceChoices(const Display& display) {
    std::vector<Choice> choices;
    const bool scaled = runsMoreSpace(display);
    if (const auto off = actualSize(groups(display), display)) {
        const bool active = !scaled && off->contains(display.currentMode);
        Choice choice{.key = off->id(),
                      .title = scaled ? QStringLiteral("Off") : qs(off->title()),
                      .detail = QStringLiteral("Text 100%"),
                      .active = active};
        // Clicking the size already running changes nothing.
        if (!active) choice.mode = off->preferredMode(std::nullopt);
        choices.push_back(std::move(choice));
    }
    for (const auto& group : moreSpace(display)) {
        const auto percent = ExtendedScaling::textPercent(group.modes().front(), display.modes);
        const bool active = group.contains(display.currentMode);
        Choice choice{.key = group.id(),
                      .title = qs(group.title()),
                      .detail = percent ? QStringLiteral("Text ") + QString::number(*percent) + QStringLiteral("%")
                                        : QString(),
                      .active = active};
        if (!active) choice.mode = group.modes().front();
        choices.push_back(std::move(choice));
    }
    return choices;
}

int64_t MenuResolutionRules::shownRotation(double rotation) {
    for (const auto angle : Rotation::allowed) {
        if (Rotation::matches(static_cast<double>(angle), rotation)) return angle;
    }
    return 0;
}

bool MenuResolutionRules::rotationEnabled(const Display& display) { return !runsMoreSpace(display); }

}  // namespace lumenta
