/*
 * Implements the scripted test backend. Each DisplayBackend call first appends a BackendCall to
 * `calls`, then consults any armed Fault, and then acts on `displays`, which tests treat as the
 * platform's state. The fail* methods arm faults through arm(), and Fault::next() counts each
 * matching call, so the nth-call arithmetic follows the order in which a test makes its calls.
 * apply() builds its result on a copy and commits it only after every configuration passes. log()
 * and applied() read the recorded calls back.
 */
#include "tests/support/ScriptedBackend.h"

#include <algorithm>
#include <sstream>

namespace lumenta::test {

namespace {

// Turns a 1-based nth into the number of calls to let through: nth 3 gives callsBeforeFailing 2,
// and nth 0 or below is clamped to 1, so the very next call fails.
Fault arm(DisplayError error, int nth, int times) {
    return Fault{.error = std::move(error), .callsBeforeFailing = std::max(nth, 1) - 1, .failuresLeft = times};
}

// Shared by the switches that hold one fault: an unarmed switch lets the call through, and an
// armed one counts this call and throws when its turn comes.
void raise(std::optional<Fault>& fault) {
    if (!fault) return;
    if (auto error = fault->next()) throw *error;
}

}  // namespace

// Example with nth 2 and times 1: the fault starts at callsBeforeFailing 1 and failuresLeft 1. The
// first call drops the count to 0 and passes, the second returns the error and leaves failuresLeft
// 0, and every later call passes.
std::optional<DisplayError> Fault::next() {
    if (callsBeforeFailing > 0) {
        --callsBeforeFailing;
        return std::nullopt;
    }
    if (failuresLeft == 0) return std::nullopt;
    // kEveryCall (-1) is never decremented, so such a fault fails on every call after the quiet
    // ones, while times 0 never fails at all.
    if (failuresLeft > 0) --failuresLeft;
    return error;
}

// An apply entry lists only the display ids, so two applies that differ only in modes or origins
// produce the same text.
std::string describe(const BackendCall& call) {
    std::ostringstream text;
    switch (call.kind) {
        case BackendCall::Kind::discover:
            text << "discover";
            break;
        case BackendCall::Kind::apply:
            text << "apply";
            for (const auto& configuration : call.configurations) text << ' ' << configuration.displayID;
            break;
        case BackendCall::Kind::setSoftwareBrightness:
            text << "brightness " << call.displayID << ' ' << call.level;
            break;
        case BackendCall::Kind::resetSoftwareBrightness:
            text << "reset brightness";
            break;
        case BackendCall::Kind::reconnectAll:
            text << "reconnectAll";
            break;
        case BackendCall::Kind::setHDR:
            text << "hdr " << call.displayID << (call.enabled ? " on" : " off");
            break;
    }
    return text.str();
}

ScriptedBackend::ScriptedBackend(std::vector<Display> displays) : displays(std::move(displays)) {}

// Re-arming replaces the earlier apply fault, and the count restarts from the next call.
void ScriptedBackend::failApply(DisplayError error, int nth, int times) {
    applyFault_ = arm(std::move(error), nth, times);
}

void ScriptedBackend::failDiscover(DisplayError error, int nth, int times) {
    discoverFault_ = arm(std::move(error), nth, times);
}

// Unlike the other switches, brightness faults accumulate and are checked in the order they were
// armed.
void ScriptedBackend::failBrightness(const std::string& displayID, DisplayError error, int nth, int times) {
    brightnessFaults_.emplace_back(displayID, arm(std::move(error), nth, times));
}

void ScriptedBackend::failReconnectAll(DisplayError error, int nth, int times) {
    reconnectFault_ = arm(std::move(error), nth, times);
}

void ScriptedBackend::failHDR(DisplayError error, int nth, int times) { hdrFault_ = arm(std::move(error), nth, times); }

void ScriptedBackend::dropOnApply(const std::string& displayID) { dropOnApply_.insert(displayID); }

void ScriptedBackend::refuseMode(const std::string& modeID) { refusedModes_.insert(modeID); }

// Also empties the enable, rotation and HDR overrides and the two apply hooks, but keeps
// `displays` and the call log.
void ScriptedBackend::clearFaults() {
    applyFault_.reset();
    discoverFault_.reset();
    reconnectFault_.reset();
    hdrFault_.reset();
    brightnessFaults_.clear();
    dropOnApply_.clear();
    refusedModes_.clear();
    ignoreEnabled.clear();
    reachedRotations.clear();
    reachedHDR.reset();
    applyBeforeFailing = false;
    duringApply = nullptr;
    afterApply = nullptr;
}

std::vector<std::string> ScriptedBackend::log() const {
    std::vector<std::string> result;
    for (const auto& call : calls) result.push_back(describe(call));
    return result;
}

std::vector<std::vector<DisplayConfiguration>> ScriptedBackend::applied() const {
    std::vector<std::vector<DisplayConfiguration>> result;
    for (const auto& call : calls) {
        if (call.kind == BackendCall::Kind::apply) result.push_back(call.configurations);
    }
    return result;
}

std::vector<Display> ScriptedBackend::discover() {
    // The call is logged before the fault fires, so failed calls still appear in log().
    calls.push_back({.kind = BackendCall::Kind::discover});
    raise(discoverFault_);
    return displays;
}

void ScriptedBackend::apply(const std::vector<DisplayConfiguration>& configurations) {
    calls.push_back({.kind = BackendCall::Kind::apply, .configurations = configurations});
    // Runs before the fault is counted and before the copy is taken, so edits the hook makes to
    // `displays` are seen by this apply.
    if (duringApply) duringApply();
    // The fault counts this call here even when applyBeforeFailing delays the throw to the end.
    std::optional<DisplayError> failure = applyFault_ ? applyFault_->next() : std::nullopt;
    if (failure && !applyBeforeFailing) throw *failure;

    // Working copy: any throw in the loop leaves `displays` as it was.
    std::vector<Display> next = displays;
    for (const auto& configuration : configurations) {
        auto display = std::find_if(next.begin(), next.end(),
                                    [&](const Display& each) { return each.id == configuration.displayID; });
        if (display == next.end()) {
            throw DisplayError::unavailable("Scripted display " + configuration.displayID + " is not connected.");
        }
        if (configuration.mode && refusedModes_.contains(configuration.mode->id)) {
            throw DisplayError::unavailable("Scripted mode " + configuration.mode->id + " was refused.");
        }
        // An absent isEnabled keeps the current state, and ignoreEnabled keeps it even when a
        // value is given.
        if (configuration.isEnabled && !ignoreEnabled.contains(display->id)) {
            display->isEnabled = *configuration.isEnabled;
        }
        // A disabled display keeps its mode, origin and brightness, and is never main.
        if (!display->isEnabled) {
            display->isMain = false;
            continue;
        }
        if (configuration.mode) {
            // Uses the requested mode unchanged when resolve finds no match among the display's
            // modes.
            display->currentMode = DisplayMode::resolve(*configuration.mode, display->modes).value_or(*configuration.mode);
        }
        display->origin = configuration.origin;
        // A display is main only when it is placed at the default origin and does not mirror
        // another display.
        display->isMain = configuration.origin == DisplayOrigin{} && !configuration.mirrorSourceID;
        display->softwareBrightness = configuration.softwareBrightness;
        display->mirrorSourceID = configuration.mirrorSourceID;
        if (configuration.rotation) {
            auto reached = reachedRotations.find(display->id);
            display->rotation = reached != reachedRotations.end() ? reached->second : *configuration.rotation;
        }
    }
    // Drops happen only after the whole list passed, and the list is consumed here, so an apply
    // that threw earlier leaves it armed for the next one.
    std::erase_if(next, [&](const Display& each) { return dropOnApply_.contains(each.id); });
    dropOnApply_.clear();
    displays = std::move(next);
    // afterApply edits the committed list, so its changes show up in the next discover().
    if (afterApply) afterApply(displays);
    // With applyBeforeFailing, the change is committed and the hook has run before the armed error
    // is thrown.
    if (failure) throw *failure;
}

void ScriptedBackend::setSoftwareBrightness(double level, const std::string& displayID) {
    calls.push_back({.kind = BackendCall::Kind::setSoftwareBrightness, .displayID = displayID, .level = level});
    // Faults for this display count the call in arming order. The first one that is due throws,
    // and the faults after it do not count this call.
    for (auto& [id, fault] : brightnessFaults_) {
        if (id != displayID) continue;
        if (auto error = fault.next()) throw *error;
    }
    for (auto& display : displays) {
        if (display.id == displayID) {
            display.softwareBrightness = level;
            return;
        }
    }
    // An unknown id throws only after the matching faults have counted the call.
    throw DisplayError::unavailable("Scripted display " + displayID + " is not connected.");
}

void ScriptedBackend::resetSoftwareBrightness() noexcept {
    calls.push_back({.kind = BackendCall::Kind::resetSoftwareBrightness});
    // Cannot throw, and sets every display back to level 1.
    for (auto& display : displays) display.softwareBrightness = 1;
}

void ScriptedBackend::reconnectAll() {
    calls.push_back({.kind = BackendCall::Kind::reconnectAll});
    raise(reconnectFault_);
    // The base class's reconnectAll runs only when no fault fired.
    DisplayBackend::reconnectAll();
}

HDRStatus ScriptedBackend::setHDR(bool enabled, const std::string& displayID) {
    calls.push_back({.kind = BackendCall::Kind::setHDR, .displayID = displayID, .enabled = enabled});
    raise(hdrFault_);
    for (auto& display : displays) {
        // Disabled displays are skipped, so a disabled id throws unavailable just like a missing
        // one.
        if (display.id != displayID || !display.isEnabled) continue;
        // An unsupported display stays unsupported, and reachedHDR is not applied to it.
        if (display.hdr == HDRStatus::unsupported) return HDRStatus::unsupported;
        display.hdr = reachedHDR.value_or(enabled ? HDRStatus::on : HDRStatus::off);
        return display.hdr;
    }
    throw DisplayError::unavailable("Scripted display " + displayID + " is not connected.");
}

}  // namespace lumenta::test
