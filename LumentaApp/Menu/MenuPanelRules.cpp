#include "LumentaApp/Menu/MenuPanelRules.h"

#include <algorithm>

namespace lumenta {

MenuPanelRules::Card MenuPanelRules::card(const std::optional<int64_t>& pendingSeconds,
                                          const std::optional<std::string>& error,
                                          const std::optional<std::string>& notice) {
    if (pendingSeconds) return Card::pending;
    if (error) return Card::error;
    if (notice) return Card::notice;
    return Card::none;
}

MenuPanelRules::PendingTexts MenuPanelRules::pendingTexts(int64_t seconds) {
    if (seconds >= 1) {
        const QString n = QString::number(seconds);
        return {.countingDown = true,
                .title = QStringLiteral("Keep these display settings?"),
                .subtitle = QStringLiteral("Reverting in ") + n + QStringLiteral(" s. Kept changes last until you quit."),
                .leading = QStringLiteral("Revert"),
                .trailing = QStringLiteral("Keep"),
                .accessibility = QStringLiteral("Keep these display settings? Reverting in ") + n +
                                 QStringLiteral(" seconds.")};
    }
    return {.countingDown = false,
            .title = QStringLiteral("Couldn’t restore the previous settings"),
            .subtitle = QStringLiteral("Try again, or keep the displays as they are now."),
            .leading = QStringLiteral("Try Again"),
            .trailing = QStringLiteral("Keep Current"),
            .accessibility = QStringLiteral("Display recovery needs attention.")};
}

MenuPanelRules::ActionGroup MenuPanelRules::actionGroup(size_t presetCount, bool anyDimmed,
                                                        int64_t disconnectedCount) {
    ActionGroup group{.presets = presetCount > 0, .resetDimming = anyDimmed, .turnOnAll = disconnectedCount >= 2};
    group.present = group.presets || group.resetDimming || group.turnOnAll;
    return group;
}

int64_t MenuPanelRules::disconnectedCount(const std::vector<Display>& displays) {
    return std::count_if(displays.begin(), displays.end(), [](const Display& d) { return !d.isEnabled; });
}

bool MenuPanelRules::presetConnected(const DisplayPreset& preset, const std::vector<Display>& displays) {
    return std::all_of(preset.configurations.begin(), preset.configurations.end(), [&](const auto& configuration) {
        return std::any_of(displays.begin(), displays.end(),
                           [&](const Display& d) { return d.id == configuration.displayID; });
    });
}

QString MenuPanelRules::presetHelp(const DisplayPreset& preset, bool connected) {
    if (!connected) return QStringLiteral("Some displays in this preset aren’t connected");
    return QStringLiteral("Apply “") + QString::fromStdString(preset.name) + QStringLiteral("”");
}

std::optional<QString> MenuPanelRules::updateTitle(const AppUpdater::Status& status) {
    if (status.kind != AppUpdater::Status::Kind::ready || status.text.isEmpty()) return std::nullopt;
    return QStringLiteral("Restart to Update to ") + status.text;
}

const Display* MenuPanelRules::detailDisplay(const std::vector<Display>& displays,
                                             const std::optional<std::string>& detailID) {
    if (!detailID) return nullptr;
    for (const auto& display : displays) {
        if (display.id == *detailID) return &display;
    }
    return nullptr;
}

}  // namespace lumenta
