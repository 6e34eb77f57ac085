#pragma once

#include "DisplayCore/Codecs/GammaTable.h"
#include "DisplayMac/Dimming/GammaTransferAPI.h"
#include "Platform/AppTerminationNotice.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace lumenta {

// Dims displays by scaling their colour transfer tables. Keeps each dimmed
// display's table from before dimming (its baseline) and its level, verifies every
// write by reading it back, and puts the system's colour settings back when
// dimming ends or the app terminates. A display that cannot keep its table is
// reported so that it can be dimmed by overlay instead. Main thread only.
class GammaDimmer {
public:
    enum class Outcome {
        // The table is in place, or there was nothing to dim.
        applied,
        // The table could not be applied or verified; the display's entries are gone.
        needsOverlay,
    };

    // `api` none: the window server's tables of the process's platform. Registers for
    // the app's termination notice, when there is one, to restore the tables.
    explicit GammaDimmer(std::shared_ptr<GammaTransferAPI> api = nullptr,
                         std::shared_ptr<AppTerminationNotice> notificationCenter = nullptr);
    ~GammaDimmer();
    GammaDimmer(const GammaDimmer&) = delete;
    GammaDimmer& operator=(const GammaDimmer&) = delete;

    // The assist passed to GammaTable::dimmed.
    double gammaAssist = 0.3;
    const std::shared_ptr<GammaTransferAPI> api;
    // Told, once the operation that caused it is over, of each display that lost
    // its table although it was not the one asked about: the tables of every
    // display are reset whenever one is restored, and a display whose table cannot
    // be written again is no longer dimmed by table. Not told of the displays
    // reassert() returns.
    std::function<void(uint32_t systemID)> onFallback;

    // Dims the display to the level (0.05…1; 1 ends its dimming). Throws
    // DisplayError for an invalid level, a mirroring display, an unreadable table,
    // an invalid computed table or a refused write.
    Outcome set(double level, uint32_t systemID);
    // Ends the display's dimming; the others keep theirs.
    void remove(uint32_t systemID);
    // Ends all dimming.
    void restoreAll();
    // After the display configuration changed: writes every table again and returns,
    // in ascending order, the displays that must now be dimmed by overlay instead.
    std::vector<uint32_t> reassert();
    // Restores the system's colour settings when one of the displays shows a table
    // brighter than full output (left by a crash); true when it did.
    bool selfHeal(const std::vector<uint32_t>& systemIDs);

    // The level of each display dimmed by table.
    const std::map<uint32_t, double>& levels() const { return levels_; }
    // Each dimmed display's table from before dimming.
    const std::map<uint32_t, GammaTable>& baselines() const { return baselines_; }
    // A table has been written since the system's colour settings were last restored.
    bool dirty() const { return dirty_; }

private:
    // Reports the displays that fell back once the outermost operation is over.
    class Batch;

    GammaTable capture(uint32_t systemID);
    bool apply(uint32_t systemID);
    std::vector<uint32_t> reapplyAll(const std::set<uint32_t>& excluding);
    void restoreSystemSettings();
    // Restores the system's colour settings and writes the other dimmed displays'
    // tables again; those that fail are dropped, until every remaining one holds.
    void restoreAndReapply();
    void dropAndReport(const std::vector<uint32_t>& systemIDs);
    void reportFallbacks() noexcept;

    std::map<uint32_t, double> levels_;
    std::map<uint32_t, GammaTable> baselines_;
    bool dirty_ = false;
    std::shared_ptr<AppTerminationNotice> notificationCenter_;
    std::optional<AppTerminationNotice::Token> terminationObserver_;
    std::vector<uint32_t> pendingFallbacks_;
    int depth_ = 0;
};

}  // namespace lumenta
