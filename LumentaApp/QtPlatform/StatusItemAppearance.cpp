/*
 * Maps the countdown to what the status item shows, using the clock image and fixed-pitch digits
 * whenever a change is pending.
 */
#include "LumentaApp/QtPlatform/StatusItemAppearance.h"

namespace lumenta {

StatusItemAppearance StatusItemAppearance::forPendingSeconds(std::optional<int64_t> pendingSeconds) {
    if (!pendingSeconds)
        return {.image = StatusItemImage::appIcon, .imageDescription = QStringLiteral("Lumenta"), .toolTip = QStringLiteral("Lumenta")};
    StatusItemAppearance appearance{.image = StatusItemImage::pendingClock,
                                    .imageDescription = QStringLiteral("Pending display change"),
                                    .monospacedDigits = true};
    const int64_t n = *pendingSeconds;
    if (n >= 1) {
        // The leading space keeps the title clear of the image; 5 seconds gives the title " 5s"
        // and the tooltip "Display change reverts in 5 seconds".
        appearance.title = QStringLiteral(" %1s").arg(n);
        appearance.toolTip = QStringLiteral("Display change reverts in %1 seconds").arg(n);
    } else {
        appearance.title = QStringLiteral(" !");
        appearance.toolTip = QStringLiteral("Display recovery needs attention");
    }
    return appearance;
}

}  // namespace lumenta
