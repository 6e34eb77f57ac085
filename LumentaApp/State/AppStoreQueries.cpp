/*
 * Two read-only queries about the engine's pending change: a display's enabled state in it, and
 * the countdown phase.
 */
#include "LumentaApp/State/AppStore.h"

namespace lumenta {

bool AppStore::turnsBackOnAtRevert(const std::string& id) const {
    const auto& pending = engine_->pending();
    if (!pending) return false;
    for (const auto& configuration : pending->configurations) {
        if (configuration.displayID == id) return configuration.isEnabled.value_or(true);
    }
    return false;
}

AppStore::PendingPhase AppStore::pendingPhase() const {
    if (!pendingSeconds_) return PendingPhase::none;
    // With 0.5 seconds left the phase is failure; with 1 or more it is countdown.
    return *pendingSeconds_ >= 1 ? PendingPhase::countdown : PendingPhase::failure;
}

}  // namespace lumenta
