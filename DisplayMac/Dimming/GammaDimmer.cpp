#include "DisplayMac/Dimming/GammaDimmer.h"

#include "DisplayCore/Model/DisplayError.h"
#include "DisplayCore/Rules/Brightness.h"
#include "DisplayMac/Dimming/CoreGraphicsTransfer.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace lumenta {

// Counts the operations in progress; when the outermost one ends, even by an
// exception, the displays that fell back meanwhile are reported.
class GammaDimmer::Batch {
public:
    explicit Batch(GammaDimmer& dimmer) : dimmer_(dimmer) { ++dimmer_.depth_; }
    ~Batch() {
        if (--dimmer_.depth_ == 0) dimmer_.reportFallbacks();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    GammaDimmer& dimmer_;
};

GammaDimmer::GammaDimmer(std::shared_ptr<GammaTransferAPI> api, std::shared_ptr<AppTerminationNotice> notificationCenter)
    : api(api ? std::move(api) : std::make_shared<CoreGraphicsTransfer>()),
      notificationCenter_(std::move(notificationCenter)) {
    if (notificationCenter_) {
        // Delivered on the main thread; the registration goes before this object does.
        terminationObserver_ = notificationCenter_->addWillTerminateObserver([this] { restoreAll(); });
    }
}

GammaDimmer::~GammaDimmer() {
    if (notificationCenter_ && terminationObserver_) notificationCenter_->removeObserver(*terminationObserver_);
}

GammaDimmer::Outcome GammaDimmer::set(double level, uint32_t systemID) {
    Batch batch(*this);
    Brightness::validate(level, DimmingMethod::colorTable);
    if (api->mirrorsDisplay(systemID) != 0) {
        throw DisplayError::unavailable("Mirrored displays cannot use color-table dimming.");
    }
    if (level >= 1) {
        remove(systemID);
        return Outcome::applied;
    }
    auto stored = baselines_.find(systemID);
    GammaTable baseline = stored != baselines_.end() ? stored->second : capture(systemID);
    baselines_[systemID] = std::move(baseline);
    levels_[systemID] = level;
    // An error here has already removed the display.
    if (apply(systemID)) return Outcome::applied;
    remove(systemID);
    return Outcome::needsOverlay;
}

void GammaDimmer::remove(uint32_t systemID) {
    Batch batch(*this);
    baselines_.erase(systemID);
    if (levels_.erase(systemID) == 0) return;
    // The restore resets every display's table; the others are written again.
    restoreAndReapply();
}

void GammaDimmer::restoreAll() {
    levels_.clear();
    baselines_.clear();
    if (dirty_) restoreSystemSettings();
}

std::vector<uint32_t> GammaDimmer::reassert() {
    Batch batch(*this);
    // Displays removed along the way are returned with the others, not reported.
    const size_t reportedBefore = pendingFallbacks_.size();

    std::vector<uint32_t> mirrored;
    for (const auto& [systemID, level] : levels_) {
        if (api->mirrorsDisplay(systemID) != 0) mirrored.push_back(systemID);
    }
    const std::vector<uint32_t> failed = reapplyAll(std::set<uint32_t>(mirrored.begin(), mirrored.end()));
    std::vector<uint32_t> dropped = mirrored;
    dropped.insert(dropped.end(), failed.begin(), failed.end());
    if (dropped.empty() && pendingFallbacks_.size() == reportedBefore) return {};

    for (const uint32_t systemID : dropped) {
        levels_.erase(systemID);
        baselines_.erase(systemID);
    }
    restoreSystemSettings();
    const std::vector<uint32_t> failedAgain = reapplyAll({});
    if (!failedAgain.empty()) {
        // Colour-table dimming is given up for every display.
        dropped.insert(dropped.end(), failedAgain.begin(), failedAgain.end());
        for (const auto& [systemID, level] : levels_) dropped.push_back(systemID);
        restoreAll();
    }
    const auto reported = pendingFallbacks_.begin() + static_cast<std::ptrdiff_t>(reportedBefore);
    dropped.insert(dropped.end(), reported, pendingFallbacks_.end());
    pendingFallbacks_.erase(reported, pendingFallbacks_.end());

    std::sort(dropped.begin(), dropped.end());
    dropped.erase(std::unique(dropped.begin(), dropped.end()), dropped.end());
    return dropped;
}

bool GammaDimmer::selfHeal(const std::vector<uint32_t>& systemIDs) {
    Batch batch(*this);
    for (const uint32_t systemID : systemIDs) {
        const auto table = api->read(systemID);
        if (table && table->peak() > GammaTable::peakLimit) {
            restoreAndReapply();
            return true;
        }
    }
    return false;
}

GammaTable GammaDimmer::capture(uint32_t systemID) {
    auto table = api->read(systemID);
    if (!table) throw DisplayError::unavailable("The display's color table cannot be read.");
    if (GammaTable::issue(table->red, table->green, table->blue) == GammaTable::Issue::excessivePeak) {
        // Left over-bright by another program or a crash: start from the system's
        // own table. The restore resets the other dimmed displays too, so they are
        // dimmed again at once.
        restoreAndReapply();
        table = api->read(systemID);
        if (!table) table = GammaTable::linear();
    }
    return GammaTable::baseline(std::move(table->red), std::move(table->green), std::move(table->blue));
}

bool GammaDimmer::apply(uint32_t systemID) {
    const auto baseline = baselines_.find(systemID);
    if (baseline == baselines_.end()) return false;
    const auto level = levels_.find(systemID);
    const GammaTable table =
        GammaTable::dimmed(baseline->second, level != levels_.end() ? level->second : 1.0, gammaAssist);
    if (GammaTable::issue(table.red, table.green, table.blue)) {
        remove(systemID);
        throw DisplayError::invalid("Refusing to apply an invalid color table.");
    }
    if (!api->write(table, systemID)) {
        remove(systemID);
        throw DisplayError::backend("macOS rejected the color table.");
    }
    dirty_ = true;
    const auto written = api->read(systemID);
    return written && written->matches(table, GammaTable::tolerance);
}

std::vector<uint32_t> GammaDimmer::reapplyAll(const std::set<uint32_t>& excluding) {
    // apply() may remove displays, so walk a copy and skip those already gone.
    std::vector<uint32_t> systemIDs;
    for (const auto& [systemID, level] : levels_) systemIDs.push_back(systemID);
    std::vector<uint32_t> failed;
    for (const uint32_t systemID : systemIDs) {
        if (excluding.contains(systemID) || !levels_.contains(systemID)) continue;
        bool verified = false;
        try {
            verified = apply(systemID);
        } catch (const std::exception&) {
            verified = false;
        }
        if (!verified) failed.push_back(systemID);
    }
    return failed;
}

void GammaDimmer::restoreSystemSettings() {
    api->restoreColorSyncSettings();
    dirty_ = false;
}

void GammaDimmer::restoreAndReapply() {
    // Each pass that fails drops at least one display, so this ends.
    for (;;) {
        restoreSystemSettings();
        const std::vector<uint32_t> failed = reapplyAll({});
        if (failed.empty()) return;
        dropAndReport(failed);
    }
}

void GammaDimmer::dropAndReport(const std::vector<uint32_t>& systemIDs) {
    for (const uint32_t systemID : systemIDs) {
        levels_.erase(systemID);
        baselines_.erase(systemID);
        if (std::find(pendingFallbacks_.begin(), pendingFallbacks_.end(), systemID) == pendingFallbacks_.end()) {
            pendingFallbacks_.push_back(systemID);
        }
    }
}

void GammaDimmer::reportFallbacks() noexcept {
    while (!pendingFallbacks_.empty()) {
        const std::vector<uint32_t> systemIDs = std::exchange(pendingFallbacks_, {});
        if (!onFallback) continue;
        for (const uint32_t systemID : systemIDs) {
            try {
                onFallback(systemID);
            } catch (...) {
                // The listener's own failure does not undo what already happened.
            }
        }
    }
}

}  // namespace lumenta
