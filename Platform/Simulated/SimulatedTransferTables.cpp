/*
 * Simulates the colour transfer tables of each display. Tables written by callers or by another
 * program live in a mutex-guarded map. A read falls back to a ramp built from the fixture when no
 * table has been written. Reads and writes journal the call and apply a fault before checking that
 * the display is online. Only then do they take the lock, because current and readBackOffset
 * expect it to be held. Any restore clears the written tables and sets restored_, so later
 * fallbacks use the fixture's peak instead of its startPeak.
 */
#include "Platform/Simulated/SimulatedTransferTables.h"

#include "Platform/Simulated/SimulatedMac.h"
#include "Platform/Simulated/SimulatedText.h"

#include <algorithm>

namespace lumenta {

using simtext::id;
using simtext::text;

// Entry i is i / (count − 1) × peak, so ramp(3, 1) gives 0, 0.5, 1 in each channel. A count of
// zero or less gives empty channels.
SimulatedTransferTables::Table SimulatedTransferTables::ramp(int64_t entries, double peak) {
    Table table;
    if (entries <= 0) return table;
    const size_t count = static_cast<size_t>(entries);
    // Callers keep the peak within a float's range (the fixture allows 0…16).
    const float top = static_cast<float>(peak);
    std::vector<float> channel(count, top);
    // With one entry, count − 1 would be zero. That entry keeps the peak the vector was filled
    // with instead of dividing by zero.
    if (count > 1) {
        const float last = static_cast<float>(count - 1);
        for (size_t i = 0; i < count; ++i) channel[i] = static_cast<float>(i) / last * top;
    }
    table.red = channel;
    table.green = channel;
    table.blue = std::move(channel);
    return table;
}

bool SimulatedTransferTables::knows(DisplayID display) const {
    // Only an online display counts. A display that is present in the shared view but offline is
    // refused like an unknown one.
    const auto machine = mac_.sharedView();
    const auto* entry = machine->find(display);
    return entry && entry->online;
}

std::optional<SimulatedTransferTables::Table> SimulatedTransferTables::systemTable(DisplayID display) const {
    if (!knows(display)) return std::nullopt;
    const FixtureDisplay* fixture = mac_.fixture().display(display);
    // A display with no fixture entry or no gamma gets a 256-entry ramp from 0 to 1.
    if (!fixture || !fixture->gamma) return ramp(256, 1);
    return ramp(fixture->gamma->entries, fixture->gamma->peak);
}

SimulatedTransferTables::Table SimulatedTransferTables::current(DisplayID display) const {
    // Called with the lock held, for a display the Mac has.
    if (auto found = written_.find(display); found != written_.end()) return found->second;
    const FixtureDisplay* fixture = mac_.fixture().display(display);
    if (!fixture || !fixture->gamma) return ramp(256, 1);
    // Before any restore, a fixture with startPeak shows that ramp. After a restore it shows the
    // peak ramp, which is the same table systemTable returns.
    if (!restored_ && fixture->gamma->startPeak) return ramp(fixture->gamma->entries, *fixture->gamma->startPeak);
    return ramp(fixture->gamma->entries, fixture->gamma->peak);
}

float SimulatedTransferTables::readBackOffset(DisplayID display) const {
    // An offset set through setReadBackOffset replaces the fixture's readBackOffset for that
    // display.
    if (auto found = readBackOffsets_.find(display); found != readBackOffsets_.end()) return found->second;
    const FixtureDisplay* fixture = mac_.fixture().display(display);
    // The fixture keeps the offset within −1…1.
    return fixture && fixture->gamma ? static_cast<float>(fixture->gamma->readBackOffset) : 0.0f;
}

int32_t SimulatedTransferTables::readTransferTable(DisplayID display, std::span<float> red, std::span<float> green,
                                                   std::span<float> blue, uint32_t& sampleCount) {
    // The smallest of the three spans limits the copy, so spans of different sizes are never
    // overrun.
    const size_t capacity = std::min({red.size(), green.size(), blue.size()});
    mac_.record("CGGetDisplayTransferByTable", {id(display), text(static_cast<uint64_t>(capacity))});
    if (auto fault = mac_.fault("CGGetDisplayTransferByTable", display)) {
        // A C function: an exception fault fails it like a refusal.
        return fault->status.value_or(WindowServerStatus::failure);
    }
    if (!knows(display)) return WindowServerStatus::illegalArgument;
    std::lock_guard lock(mutex_);
    const Table table = current(display);
    // A stored table longer than the capacity is cut. A shorter one fills only its own length, and
    // sampleCount tells the caller how many entries are valid.
    const size_t count = std::min(capacity, table.red.size());
    std::copy_n(table.red.begin(), count, red.begin());
    std::copy_n(table.green.begin(), count, green.begin());
    std::copy_n(table.blue.begin(), count, blue.begin());
    // At most 1024 entries (fixture) or what a caller wrote, and spans of that size.
    sampleCount = static_cast<uint32_t>(std::min<size_t>(count, UINT32_MAX));
    return WindowServerStatus::success;
}

int32_t SimulatedTransferTables::writeTransferTable(DisplayID display, std::span<const float> red,
                                                    std::span<const float> green, std::span<const float> blue) {
    mac_.record("CGSetDisplayTransferByTable", {id(display), text(static_cast<uint64_t>(red.size()))});
    if (auto fault = mac_.fault("CGSetDisplayTransferByTable", display)) {
        // A C function: an exception fault fails it like a refusal.
        return fault->status.value_or(WindowServerStatus::failure);
    }
    // The shape is checked before the display is. Empty or unequal channels are refused even for
    // an unknown display.
    if (red.empty() || green.size() != red.size() || blue.size() != red.size()) {
        return WindowServerStatus::illegalArgument;
    }
    if (!knows(display)) return WindowServerStatus::illegalArgument;
    std::lock_guard lock(mutex_);
    Table table{.red = {red.begin(), red.end()}, .green = {green.begin(), green.end()},
                .blue = {blue.begin(), blue.end()}};
    // The offset is added to the stored table, so every later read sees it. For 256 entries that
    // is red entry 128; with an offset of 0 the table reads back exactly as written.
    table.red[table.red.size() / 2] += readBackOffset(display);
    written_[display] = std::move(table);
    return WindowServerStatus::success;
}

void SimulatedTransferTables::restoreColorSyncSettings() {
    mac_.record("CGDisplayRestoreColorSyncSettings", {});
    // Journals the call under its own name, then shares the restore path with the test hook.
    restoreByAnotherProgram();
}

std::optional<SimulatedTransferTables::Table> SimulatedTransferTables::table(DisplayID display) const {
    if (!knows(display)) return std::nullopt;
    std::lock_guard lock(mutex_);
    return current(display);
}

void SimulatedTransferTables::restoreByAnotherProgram() {
    std::lock_guard lock(mutex_);
    // Every display loses its written table, not just one.
    written_.clear();
    // Once set, this is never cleared, so startPeak applies only until the first restore.
    restored_ = true;
}

void SimulatedTransferTables::writeByAnotherProgram(DisplayID display, Table table) {
    std::lock_guard lock(mutex_);
    // Unlike writeTransferTable, this skips the journal, the shape checks, the online check and
    // the read-back offset.
    written_[display] = std::move(table);
}

void SimulatedTransferTables::setReadBackOffset(DisplayID display, float amount) {
    std::lock_guard lock(mutex_);
    // Affects only tables written after this call, because the offset is applied when a table is
    // stored.
    readBackOffsets_[display] = amount;
}

}  // namespace lumenta
