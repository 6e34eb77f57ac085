#include "LumentaApp/Menu/MenuDetailRules.h"

#include "LumentaApp/Menu/MenuRowRules.h"

#include <algorithm>

namespace lumenta {

MenuDetailRules::Visibility MenuDetailRules::visibility(const Display& display, const Facts& facts) {
    const bool on = display.isEnabled;
    return {.options = on,
            .resolutions = on && !display.mirrorSourceID && facts.hasGroups,
            .hdr = on && display.hdr != HDRStatus::unsupported,
            .mirror = on && facts.hasOthers && !facts.isMirrorSource,
            .power = !(on && facts.disconnectBlocked),
            // "Turns back on after 20 seconds…" tells what turning it off does;
            // while its own turn-on waits, a revert would do the opposite.
            .powerFootnote = on && !facts.disconnectBlocked && !facts.turnOnPending,
            .actions = on,
            .setAsMain = on && !display.isMain && facts.hasOthers && !display.mirrorSourceID};
}

QString MenuDetailRules::subtitle(const Display& display) {
    if (display.isMain) return QStringLiteral("Main display");
    if (display.isBuiltIn) return QStringLiteral("Built-in");
    return QStringLiteral("External");
}

std::vector<Display> MenuDetailRules::others(const std::vector<Display>& displays, const std::string& id) {
    std::vector<Display> result;
    for (const auto& display : displays) {
        if (display.isEnabled && display.id != id) result.push_back(display);
    }
    return result;
}

bool MenuDetailRules::isMirrorSource(const std::vector<Display>& others, const std::string& id) {
    return std::any_of(others.begin(), others.end(), [&](const Display& d) { return d.mirrorSourceID == id; });
}

std::vector<MenuDetailRules::MirrorChoice> MenuDetailRules::mirrorChoices(const std::vector<Display>& others,
                                                                          const Preferences& preferences) {
    std::vector<MirrorChoice> choices{{QStringLiteral("Off"), {}}};
    for (const auto& other : others) {
        if (!other.mirrorSourceID) choices.push_back({MenuRowRules::name(other, preferences), other.id});
    }
    return choices;
}

}  // namespace lumenta
