#pragma once

#include "DisplayCore/Model/Display.h"
#include "DisplayCore/Model/DisplayPreset.h"
#include "LumentaApp/State/AppUpdater.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumenta {

// What the menu panel shows, as pure functions of the published state.
struct MenuPanelRules {
    MenuPanelRules() = delete;

    enum class Card { none, pending, error, notice };
    // A pending change hides any message; an error hides a notice.
    static Card card(const std::optional<int64_t>& pendingSeconds, const std::optional<std::string>& error,
                     const std::optional<std::string>& notice);

    // The keep-or-revert card: counting down (1 s or more) or recovery failed.
    struct PendingTexts {
        bool countingDown = true;
        QString title;
        QString subtitle;
        QString leading;
        QString trailing;
        QString accessibility;
        friend bool operator==(const PendingTexts&, const PendingTexts&) = default;
    };
    static PendingTexts pendingTexts(int64_t seconds);

    // The bulk actions under the rows; `present` covers the divider too.
    struct ActionGroup {
        bool present = false;
        bool presets = false;
        bool resetDimming = false;
        bool turnOnAll = false;
        friend bool operator==(const ActionGroup&, const ActionGroup&) = default;
    };
    static ActionGroup actionGroup(size_t presetCount, bool anyDimmed, int64_t disconnectedCount);

    // Displays that are turned off.
    static int64_t disconnectedCount(const std::vector<Display>& displays);
    // Every configuration names a listed display (on or off); an empty preset counts as connected.
    static bool presetConnected(const DisplayPreset& preset, const std::vector<Display>& displays);
    static QString presetHelp(const DisplayPreset& preset, bool connected);
    // From this many rows on, the rows scroll in a fixed height.
    static constexpr size_t kScrollingRows = 6;
    static constexpr int kScrollHeight = 380;
    static bool rowsScroll(size_t count) { return count >= kScrollingRows; }
    // "Restart to Update to 2.1" while an update is ready, else none.
    static std::optional<QString> updateTitle(const AppUpdater::Status& status);
    // The display the detail page shows: the first whose id is `detailID`; none shows the list.
    static const Display* detailDisplay(const std::vector<Display>& displays,
                                        const std::optional<std::string>& detailID);
};

}  // namespace lumenta
