#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace lumenta {

// Which image the status item shows.
enum class StatusItemImage {
    appIcon,       // the small screen of `StatusIcon`
    pendingClock,  // the "clock.arrow.circlepath" symbol while a change waits
};

// What the status item shows for the store's countdown.
struct StatusItemAppearance {
    StatusItemImage image = StatusItemImage::appIcon;
    QString imageDescription;  // the image's accessible description
    QString title;
    QString toolTip;
    bool monospacedDigits = false;

    bool operator==(const StatusItemAppearance&) const = default;

    // Nothing pending: the icon alone. n ≥ 1 seconds left: " ns". Less than one
    // (a recovery waits for the user): " !".
    static StatusItemAppearance forPendingSeconds(std::optional<int64_t> pendingSeconds);
};

}  // namespace lumenta
