/*
 * Recovery, refresh and quit operations of the engine. Each public method first builds an
 * Operation, which sets the busy flag and refuses a second operation until its destructor clears
 * it. Restoring goes through restoreAndNote, which wraps restorePrevious. That step takes the
 * pending record, or loads it from the store when none is in memory. It applies the saved
 * configurations of displays still present and clears both the record and the store only when none
 * was missing. A failed restore sets awaitingReconnection while a record is pending;
 * expireIfNeeded respects it and retryRecoveryIfReady acts on it.
 */
#include "DisplayCore/Engine/DisplayEngine.h"

#include "DisplayCore/Model/DisplayError.h"

#include <algorithm>
#include <exception>
#include <set>
#include <stdexcept>

namespace lumenta {

// The check comes before busy_ is set, and a throwing constructor never runs the destructor, so a
// refused nested call leaves the outer operation's flag set.
DisplayEngine::Operation::Operation(DisplayEngine& engine) : engine_(engine) {
    if (engine_.busy_) {
        throw DisplayError::unavailable("Another display change is still in progress. Try again in a moment.");
    }
    engine_.busy_ = true;
}

DisplayEngine::Operation::~Operation() { engine_.busy_ = false; }

DisplayEngine::DisplayEngine(std::shared_ptr<DisplayBackend> backend, RecoveryStore recovery, UuidSource uuids)
    : backend_(std::move(backend)), recovery_(std::move(recovery)), uuids_(std::move(uuids)) {
    if (!backend_) throw std::invalid_argument("DisplayEngine needs a backend.");
    // An explicitly empty source falls back to random ids.
    if (!uuids_) uuids_ = Uuid::random;
}

const Display* DisplayEngine::findDisplay(const std::string& id) const {
    auto found = std::find_if(displays_.begin(), displays_.end(), [&](const Display& each) { return each.id == id; });
    return found == displays_.end() ? nullptr : &*found;
}

void DisplayEngine::refreshDisplays() { displays_ = backend_->discover(); }

void DisplayEngine::clearPending() {
    pending_.reset();
    awaitingReconnection_ = false;
}

// Example: a record for displays A and B with only A present applies A's saved state, keeps the
// record pending and the file on disk, and throws unavailable.
void DisplayEngine::restorePrevious() {
    if (!pending_) {
        std::optional<RecoveryRecord> stored = recovery_.load();
        if (!stored) return;
        // A record read from the file is pending from here on, even if a later step fails.
        pending_ = std::move(stored);
    }
    refreshDisplays();

    std::set<std::string> present;
    for (const Display& display : displays_) present.insert(display.id);

    std::vector<DisplayConfiguration> restorable;
    bool anyMissing = false;
    for (const DisplayConfiguration& configuration : pending_->configurations) {
        if (!present.contains(configuration.displayID)) {
            anyMissing = true;
            continue;
        }
        DisplayConfiguration restored = configuration;
        // A mirror source that is gone cannot be mirrored; the display shows its own desktop.
        if (restored.mirrorSourceID && !present.contains(*restored.mirrorSourceID)) restored.mirrorSourceID.reset();
        restorable.push_back(std::move(restored));
    }
    // An empty list skips apply, so a record whose displays are all missing changes nothing but
    // still rediscovers.
    if (!restorable.empty()) backend_->apply(restorable);
    refreshDisplays();

    if (anyMissing) {
        throw DisplayError::unavailable(
            "Recovered connected displays. Reconnect missing displays and choose Revert to finish recovery.");
    }
    recovery_.clear();
    clearPending();
}

void DisplayEngine::restoreAndNote() {
    try {
        restorePrevious();
        awaitingReconnection_ = false;
    } catch (...) {
        // Waiting only makes sense while something is still pending: a record
        // that could not even be read leaves nothing to wait for.
        awaitingReconnection_ = pending_.has_value();
        throw;
    }
}

void DisplayEngine::runThenRediscover(const std::function<void()>& step) {
    std::exception_ptr failure;
    try {
        step();
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        refreshDisplays();
    } catch (...) {
    }
    if (failure) std::rethrow_exception(failure);
}

void DisplayEngine::reconnectAllDisplays() {
    runThenRediscover([&] { backend_->reconnectAll(); });
}

void DisplayEngine::refresh() {
    Operation operation(*this);
    refreshDisplays();
}

void DisplayEngine::recoverInterruptedChange() {
    Operation operation(*this);
    // Only the file counts here, not the in-memory record; with no record on disk the call returns
    // without touching the backend.
    std::optional<RecoveryRecord> stored = recovery_.load();
    if (!stored) return;
    pending_ = std::move(stored);
    restoreAndNote();
}

void DisplayEngine::revert() {
    Operation operation(*this);
    restoreAndNote();
}

void DisplayEngine::confirm(Date now) {
    Operation operation(*this);
    if (!pending_) return;
    // Before the deadline the change is kept: the file is cleared first, then the in-memory record
    // and the waiting flag.
    if (now < pending_->expiresAt) {
        recovery_.clear();
        clearPending();
        return;
    }
    // If the restore itself throws, that error replaces the expiry message.
    restoreAndNote();
    throw DisplayError::invalid("The confirmation period expired. The previous configuration was restored.");
}

void DisplayEngine::expireIfNeeded(Date now) {
    Operation operation(*this);
    // While a recovery waits for displays, expiry does not repeat a restore that already failed.
    if (awaitingReconnection_ || !pending_ || now < pending_->expiresAt) return;
    restoreAndNote();
}

void DisplayEngine::retryRecoveryIfReady() {
    Operation operation(*this);
    if (!awaitingReconnection_ || !pending_) return;
    refreshDisplays();
    // Any display of the record still absent means waiting continues, with no backend change.
    for (const DisplayConfiguration& configuration : pending_->configurations) {
        if (!findDisplay(configuration.displayID)) return;
    }
    restoreAndNote();
}

void DisplayEngine::abandonRecovery() {
    Operation operation(*this);
    recovery_.clear();
    clearPending();
    refreshDisplays();
}

void DisplayEngine::reconnectAll() {
    Operation operation(*this);
    reconnectAllDisplays();
}

void DisplayEngine::restoreForQuit() {
    Operation operation(*this);
    bool hasRecord = pending_.has_value();
    if (!hasRecord) {
        // A record that cannot be read or decoded counts as none here.
        try {
            if (std::optional<RecoveryRecord> stored = recovery_.load()) {
                pending_ = std::move(stored);
                hasRecord = true;
            }
        } catch (...) {
        }
    }
    // Both steps always run; the restore's failure is held so that reconnecting still happens.
    std::exception_ptr restoreFailure;
    if (hasRecord) {
        try {
            restoreAndNote();
        } catch (...) {
            restoreFailure = std::current_exception();
        }
    }
    std::exception_ptr reconnectFailure;
    try {
        // reconnectAllDisplays rediscovers even when the backend's reconnect fails.
        reconnectAllDisplays();
    } catch (...) {
        reconnectFailure = std::current_exception();
    }
    if (restoreFailure) std::rethrow_exception(restoreFailure);
    if (reconnectFailure) std::rethrow_exception(reconnectFailure);
}

}  // namespace lumenta
