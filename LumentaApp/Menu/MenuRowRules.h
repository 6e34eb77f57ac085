#pragma once

#include "DisplayCore/Model/Display.h"
#include "DisplayCore/Persistence/Preferences.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace lumenta {

// The texts of one display row of the menu panel.
struct MenuRowRules {
    MenuRowRules() = delete;

    // The user's name for the display, else its own.
    static QString name(const Display& display, const Preferences& preferences);
    // The one-line state summary. `turnsBackOn`: a revert of the pending change
    // turns this display back on (only such a display shows a countdown).
    static QString caption(const Display& display, const std::vector<Display>& displays,
                           const Preferences& preferences, const std::optional<int64_t>& pendingSeconds,
                           bool turnsBackOn, const QLocale& locale = QLocale());
    static QString accessibilityLabel(const QString& name, const QString& caption) { return name + ", " + caption; }
    static QString hint(bool isOn);
};

}  // namespace lumenta
