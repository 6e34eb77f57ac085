#pragma once

#include "Platform/TransferTables.h"

#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace lumenta {

class SimulatedMac;

// The colour transfer tables of the simulated Mac, kept in this process (the
// system drops an app's tables when it quits). Each display starts with the table
// its fixture gives (`gamma`), else a 256-entry linear ramp; a restore puts every
// display's own table back. Calls are journalled as CGGetDisplayTransferByTable
// (display, capacity), CGSetDisplayTransferByTable(display, entries) and
// CGDisplayRestoreColorSyncSettings(); the first two take faults of those names
// (a status, else 1000).
class SimulatedTransferTables : public TransferTables {
public:
    struct Table {
        std::vector<float> red;
        std::vector<float> green;
        std::vector<float> blue;
        friend bool operator==(const Table&, const Table&) = default;
    };

    // Owned by the Mac, which outlives it.
    explicit SimulatedTransferTables(SimulatedMac& mac) : mac_(mac) {}

    int32_t readTransferTable(DisplayID display, std::span<float> red, std::span<float> green,
                              std::span<float> blue, uint32_t& sampleCount) override;
    int32_t writeTransferTable(DisplayID display, std::span<const float> red, std::span<const float> green,
                               std::span<const float> blue) override;
    void restoreColorSyncSettings() override;

    // --- for tests, not journalled ---

    // What the display shows now; absent for a display the Mac does not have.
    std::optional<Table> table(DisplayID display) const;
    // The display's own table, which a restore puts back.
    std::optional<Table> systemTable(DisplayID display) const;
    // Another program puts every display's own table back.
    void restoreByAnotherProgram();
    // Another program writes a display's table.
    void writeByAnotherProgram(DisplayID display, Table table);
    // From now on a table written to the display reads back with its middle red
    // entry off by `amount`.
    void setReadBackOffset(DisplayID display, float amount);

    // A ramp of `entries` entries from 0 to `peak` in every channel.
    static Table ramp(int64_t entries, double peak);

private:
    bool knows(DisplayID display) const;
    Table current(DisplayID display) const;
    float readBackOffset(DisplayID display) const;

    SimulatedMac& mac_;
    mutable std::mutex mutex_;
    // Tables written since the start or the last restore.
    std::map<DisplayID, Table> written_;
    std::map<DisplayID, float> readBackOffsets_;
    // Whether the system's own tables have been put back since the start.
    bool restored_ = false;
};

}  // namespace lumenta
