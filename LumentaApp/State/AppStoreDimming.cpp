// Software dimming, sleep and wake, and the kept More Space modes.
#include "LumentaApp/State/AppStore.h"

#include "DisplayCore/Json/JsonReader.h"
#include "DisplayCore/Json/JsonWriter.h"
#include "DisplayCore/Scaling/ExtendedScaling.h"
#include "DisplayCore/Support/ErrorText.h"
#include "DisplayMac/Backend/MacDisplayBackend.h"

#include <QPointer>

#include <cmath>

namespace lumenta {

namespace {

constexpr std::string_view kDimmingMethodKey = Defaults::kDimmingMethodKey;
constexpr std::string_view kExcludeKey = Defaults::kExcludeDimmingFromScreenshotsKey;
constexpr std::string_view kMoreSpaceKey = Defaults::kMoreSpaceKey;

double floorFor(DimmingMethod method) { return method == DimmingMethod::colorTable ? 0.05 : 0.15; }

// "Software brightness set to 28%." for 0.29: the percent truncated toward zero.
// A level that is not a finite number in range is refused by the engine, so its
// text is never shown; it is only kept from overflowing.
std::string brightnessMessage(double value) {
    const double percent = value * 100;
    std::string number = "0";
    if (std::isfinite(percent) && std::fabs(percent) < 1e15) number = std::to_string(static_cast<int64_t>(percent));
    return "Software brightness set to " + number + "%.";
}

}  // namespace

QString AppStore::defaultsKey(std::string_view name) const { return Defaults::appKey(name, simulated_); }

// ---- brightness ----

void AppStore::brightness(double value, const std::vector<std::string>& ids) {
    command(brightnessMessage(value), [&] { engine_->setBrightness(value, ids); });
}

void AppStore::adjustBrightness(double step) {
    std::optional<Display> target = selectedDisplay();
    if (!target || !target->isEnabled) {
        target.reset();
        for (const Display& display : displays_) {
            if (display.isMain) {
                target = display;
                break;
            }
        }
    }
    if (!target) return;
    const double level = std::min(std::max(target->softwareBrightness + step, brightnessFloor()), 1.0);
    brightness(level, {target->id});
}

void AppStore::resetDimming() {
    if (refuseWhileBusy()) return;
    const auto dimmed = std::count_if(displays_.begin(), displays_.end(), [](const Display& d) {
        return d.isEnabled && d.softwareBrightness < 0.995;
    });
    {
        const BusyScope busy(*this);
        engine_->backend().resetSoftwareBrightness();
    }
    refresh();
    const std::string message = dimmed > 0 ? "Restored full brightness on " + std::to_string(dimmed) + " display" +
                                                 (dimmed == 1 ? "" : "s") + "."
                                           : "No displays were dimmed.";
    setNotice(message);
    log(message);
}

// ---- settings ----

void AppStore::loadDimmingPreferences() {
    if (const auto stored = defaults_->text(defaultsKey(kDimmingMethodKey))) {
        if (const auto method = dimmingMethodFromRawValue(stored->toStdString())) setDimmingMethodValue(*method);
    }
    if (defaults_->contains(defaultsKey(kExcludeKey))) {
        if (const auto flag = defaults_->boolean(defaultsKey(kExcludeKey))) setExcludeValue(*flag);
    }
    engine_->backend().setDimmingMethod(dimmingMethod_);
    if (auto* mac = dynamic_cast<MacDisplayBackend*>(&engine_->backend())) {
        mac->setOverlaysExcludedFromScreenshots(excludeDimmingFromScreenshots_);
    }
}

void AppStore::setDimmingMethod(DimmingMethod method) {
    if (method == dimmingMethod_) return;
    if (refuseWhileBusy()) return;
    setDimmingMethodValue(method);
    {
        const BusyScope busy(*this);
        engine_->backend().setDimmingMethod(method);
    }
    const std::string_view raw = rawValue(method);
    defaults_->setValue(defaultsKey(kDimmingMethodKey), QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())));
    const double floor = floorFor(method);
    for (const Display& display : displays_) {
        if (!display.isEnabled || !(display.softwareBrightness < floor)) continue;
        const BusyScope busy(*this);
        try {
            engine_->backend().setSoftwareBrightness(floor, display.id);
        } catch (...) {
            // A display that cannot be lifted keeps its level.
        }
    }
    refresh();
    log(std::string("Dimming method set to ") + (method == DimmingMethod::colorTable ? "Color table" : "Overlay") + ".");
}

void AppStore::setExcludeDimmingFromScreenshots(bool flag) {
    setExcludeValue(flag);
    if (auto* mac = dynamic_cast<MacDisplayBackend*>(&engine_->backend())) mac->setOverlaysExcludedFromScreenshots(flag);
    defaults_->setValue(defaultsKey(kExcludeKey), flag);
}

void AppStore::dimmingFellBack(const std::string& displayID) {
    const Display* display = find(displayID);
    const std::string name = display ? shownName(*display) : "A display";
    setNotice(name + " is using overlay dimming because another app changed its color table.");
    log("Color-table dimming fell back to the overlay on " + name + ".");
}

// ---- sleep and wake ----

std::map<std::string, double> AppStore::dimmedLevels() const {
    std::map<std::string, double> levels;
    for (const Display& display : displays_) {
        if (display.isEnabled && display.softwareBrightness < 1) levels.emplace(display.id, display.softwareBrightness);
    }
    return levels;
}

void AppStore::captureSleepLevels() { sleepLevels_ = dimmedLevels(); }

void AppStore::handleWake() {
    const std::map<std::string, double> levels = sleepLevels_.empty() ? dimmedLevels() : sleepLevels_;
    sleepLevels_.clear();
    {
        const BusyScope busy(*this);
        engine_->backend().resetSoftwareBrightness();
    }
    refresh();
    wakeRestore_.cancel();
    wakeRestore_ = {};
    if (levels.empty()) {
        log("Woke from sleep.");
        return;
    }
    // The task checks its own handle: put off past a change, it may be cancelled
    // by a later wake or by quit before it runs.
    auto handle = std::make_shared<Cancellable>();
    *handle = queue_->after(kWakeRestoreDelay, this, [this, levels, handle] {
        whenIdle([this, levels, handle] {
            if (!handle->isCancelled()) restoreAfterWake(levels);
        });
    });
    wakeRestore_ = *handle;
}

void AppStore::restoreAfterWake(const std::map<std::string, double>& levels) {
    if (shutDown_) return;
    refresh();
    int64_t restored = 0;
    for (const auto& [id, level] : levels) {
        const Display* display = find(id);
        if (!display || !display->isEnabled || !display->capabilities.softwareDimming) continue;
        double target = std::min(level, 1.0);
        if (level <= 0.3) {
            target = 0.3;
        } else if (level <= brightnessFloor()) {
            target = brightnessFloor();
        }
        const std::string name = shownName(*display);
        try {
            const BusyScope busy(*this);
            engine_->backend().setSoftwareBrightness(target, id);
            ++restored;
        } catch (const std::exception& error) {
            log("Could not restore dimming on " + name + ": " + userMessage(error));
        }
    }
    refresh();
    log("Woke from sleep. Restored software dimming on " + std::to_string(restored) + " display" +
        (restored == 1 ? "" : "s") + ".");
}

// ---- More Space ----

std::map<std::string, DisplayMode> AppStore::keptMoreSpace() const {
    std::map<std::string, DisplayMode> kept;
    const auto stored = defaults_->data(defaultsKey(kMoreSpaceKey));
    if (!stored) return kept;
    try {
        const Json document = parseJson(std::string_view(stored->constData(), static_cast<size_t>(stored->size())));
        if (!document.is_object()) return {};
        for (const auto& [id, mode] : document.items()) {
            kept.emplace(id, JsonReader(mode).decode<DisplayMode>());
        }
    } catch (const std::exception&) {
        return {};
    }
    return kept;
}

void AppStore::setKeptMoreSpace(const std::map<std::string, DisplayMode>& kept) {
    try {
        Json document = Json::object();
        for (const auto& [id, mode] : kept) document[id] = encodeJson(mode);
        const std::string bytes = writeJson(document);
        defaults_->setValue(defaultsKey(kMoreSpaceKey), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    } catch (const std::exception&) {
        defaults_->remove(defaultsKey(kMoreSpaceKey));
    }
}

void AppStore::keepMoreSpace() {
    std::map<std::string, DisplayMode> kept = keptMoreSpace();
    for (const Display& display : displays_) {
        if (!display.isEnabled) continue;
        if (display.currentMode && isExtendedScaling(*display.currentMode)) {
            kept[display.id] = *display.currentMode;
        } else {
            kept.erase(display.id);
        }
    }
    setKeptMoreSpace(kept);
}

void AppStore::restoreMoreSpace() {
    std::set<std::string> stillThere;
    for (const Display& display : displays_) {
        if (display.isEnabled && moreSpaceRestored_.contains(display.id)) stillThere.insert(display.id);
    }
    moreSpaceRestored_ = std::move(stillThere);
    if (engine_->pending() || engine_->awaitingReconnection()) return;

    for (const auto& [id, keptMode] : keptMoreSpace()) {
        if (moreSpaceRestored_.contains(id)) continue;
        const Display* display = nullptr;
        for (const Display& entry : displays_) {
            if (entry.isEnabled && entry.id == id) {
                display = &entry;
                break;
            }
        }
        if (!display || (display->currentMode && isExtendedScaling(*display->currentMode))) continue;
        const auto mode = std::find_if(display->modes.begin(), display->modes.end(), [&](const DisplayMode& m) {
            return isExtendedScaling(m) && m.width == keptMode.width && m.height == keptMode.height;
        });
        if (mode == display->modes.end()) continue;
        moreSpaceRestored_.insert(id);
        const std::string message = "More Space " + std::to_string(mode->width) + " × " +
                                    std::to_string(mode->height) + " restored on " + shownName(*display) + ".";
        const std::string displayID = id;
        const std::string modeID = mode->id;
        const Date moment = now();
        if (const auto failure = engineStep([&] {
                engine_->previewMode(displayID, modeID, moment);
                engine_->confirm(moment);
            })) {
            reportFailure(*failure);
        } else {
            log(message);
        }
    }
}

}  // namespace lumenta
