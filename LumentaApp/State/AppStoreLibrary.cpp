// The library (presets, groups, names), the settings file and the devices beyond
// the engine (monitor controls, picture in picture, the login item).
#include "LumentaApp/State/AppStore.h"

#include "DisplayCore/Persistence/DiagnosticReport.h"
#include "DisplayCore/Persistence/JSONFile.h"
#include "DisplayCore/Support/ErrorText.h"
#include "LumentaApp/State/LibraryRules.h"
#include "LumentaApp/State/SettingsBackup.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace lumenta {

namespace {

constexpr const char* kSettingsLoading = "Settings are still loading. Try again in a moment.";
constexpr const char* kImported = "Settings imported. Display configurations change only when you apply a preset.";
// Ends in a space because the error text is appended after it.
constexpr const char* kPIPFailed =
    "Could not start picture in picture. Check Screen Recording permission in System Settings. ";
constexpr const char* kLoginApproval = "Allow Lumenta in System Settings → General → Login Items.";
// Stand-ins for a store built without the login item or the file panels.
constexpr const char* kNoLoginItem = "Starting Lumenta at login is not available on this system.";
constexpr const char* kNoFilePanels = "No file can be chosen on this system.";
constexpr const char* kSettingsFileName = "Lumenta-settings.json";
constexpr const char* kDiagnosticsFileName = "Lumenta-diagnostics.json";

// Clears one busy flag of the store when it goes, unless the command was handed
// on to a completion (which makes a guard of its own); a store that has gone
// meanwhile is left alone. Main thread only.
class FlagReset {
public:
    // Holds the store through a QPointer, which becomes null when the store is destroyed, so the
    // destructor then does nothing.
    FlagReset(AppStore& store, void (AppStore::*clear)(bool)) : store_(&store), clear_(clear) {}
    ~FlagReset() {
        // Calls the stored member setter with false, which clears the busy flag.
        if (store_) (store_.data()->*clear_)(false);
    }
    FlagReset(const FlagReset&) = delete;
    FlagReset& operator=(const FlagReset&) = delete;
    // Called once the completion is queued; the completion's own guard then clears the flag.
    void handedOn() { store_ = nullptr; }

private:
    QPointer<AppStore> store_;
    void (AppStore::*clear_)(bool);
};

}  // namespace

// ---- library ----

bool AppStore::persist(Preferences document) {
    // Nothing is written while settings are loading or after they failed to load.
    if (settingsLoading()) {
        awaitSettings();
        reportFailure(kSettingsLoading);
        return false;
    }
    if (settingsLoadFailed_) {
        reportFailure(kSettingsUnreadable);
        return false;
    }
    // The file is saved first and the preferences in memory change only after a successful save,
    // so a failed save leaves both unchanged.
    try {
        settings_.save(document);
    } catch (const std::exception& error) {
        reportFailure(userMessage(error));
        return false;
    }
    setPreferences(std::move(document));
    return true;
}

// The edit runs on a copy, so preferences_ stays unchanged when persist refuses or fails.
bool AppStore::editPreferences(const std::function<void(Preferences&)>& edit) {
    awaitSettings();
    Preferences copy = preferences_;
    edit(copy);
    return persist(std::move(copy));
}

bool AppStore::savePreset(const std::string& name) {
    awaitSettings();
    const std::optional<std::string> trimmed = LibraryRules::trimmedName(name);
    // Returns false without saving for a name that trimmedName rejects, when there are no
    // displays, or while a change is pending.
    if (!trimmed || displays_.empty() || hasPendingChange()) return false;
    Preferences copy = preferences_;
    copy.presets.push_back(DisplayPreset::make(*trimmed, displays_, services_.uuids, now()));
    return persist(std::move(copy));
}

void AppStore::renamePreset(const Uuid& id, const std::string& name) {
    awaitSettings();
    const std::optional<std::string> trimmed = LibraryRules::trimmedName(name);
    if (!trimmed) return;
    Preferences copy = preferences_;
    const auto preset = std::find_if(copy.presets.begin(), copy.presets.end(),
                                     [&](const DisplayPreset& p) { return p.id == id; });
    // An unknown id changes nothing and logs nothing.
    if (preset == copy.presets.end()) return;
    preset->name = *trimmed;
    if (persist(std::move(copy))) log("Renamed preset to “" + *trimmed + "”.");
}

void AppStore::updatePresetFromCurrent(const Uuid& id) {
    awaitSettings();
    if (hasPendingChange() || displays_.empty()) return;
    Preferences copy = preferences_;
    const auto preset = std::find_if(copy.presets.begin(), copy.presets.end(),
                                     [&](const DisplayPreset& p) { return p.id == id; });
    if (preset == copy.presets.end()) return;
    // The stored configurations are all replaced by a snapshot of every current display.
    preset->configurations.clear();
    for (const Display& display : displays_) preset->configurations.push_back(DisplayConfiguration::from(display));
    // Copied because copy, into which preset points, is moved into persist on the next line.
    const std::string presetName = preset->name;
    if (persist(std::move(copy))) setNotice("Updated “" + presetName + "” from the current displays.");
}

void AppStore::applyPreset(const DisplayPreset& preset) {
    // The engine refuses a pending change, a missing display or a broken
    // configuration with its own message.
    const Date moment = now();
    command("Previewing preset “" + preset.name + "”.", [&] {
        engine_->preview(preset.configurations, moment, DisplayEngine::kConfirmationTimeout, false);
    });
}

bool AppStore::saveGroup(const std::string& name, const std::vector<std::string>& ids) {
    awaitSettings();
    std::optional<DisplayGroup> group = LibraryRules::makeGroup(name, ids, services_.uuids);
    if (!group) return false;
    Preferences copy = preferences_;
    copy.groups.push_back(std::move(*group));
    return persist(std::move(copy));
}

void AppStore::rename(const Display& display, const std::string& name) {
    awaitSettings();
    Preferences copy = preferences_;
    // A name that trimmedName rejects removes the custom name instead of storing it.
    if (const std::optional<std::string> trimmed = LibraryRules::trimmedName(name)) {
        copy.displayNames[display.id] = *trimmed;
    } else {
        copy.displayNames.erase(display.id);
    }
    persist(std::move(copy));
}

// ---- settings file ----

void AppStore::importSettings() {
    if (!services_.filePanels) {
        reportFailure(kNoFilePanels);
        return;
    }
    // The panel completes later. Through the QPointer the callback does nothing once the store is
    // gone, and nothing is imported when no file comes back.
    QPointer<AppStore> self(this);
    services_.filePanels->openFile(FilePanels::Kind::json, [self](std::optional<std::filesystem::path> file) {
        if (self && file) self->importFile(*file);
    });
}

void AppStore::importFile(const std::filesystem::path& file) {
    awaitSettings();
    Preferences imported;
    try {
        // Read and checked before anything is touched: a bad file leaves no backup.
        imported = JSONFile::read<Preferences>(file);
        imported.validate();
        SettingsBackup::backUp(settings_.url, services_.uuids);
        // Not through persist(): this is how unreadable settings get replaced.
        settings_.save(imported);
    } catch (const std::exception& error) {
        reportFailure(userMessage(error));
        return;
    }
    // Only a successful import clears the load failure, which lets persist() save again.
    settingsLoadFailed_ = false;
    setPreferences(std::move(imported));
    // An error that still says the settings are unreadable would now be false,
    // and would hide the notice; any other error stays until dismissed.
    if (saysSettingsUnreadable(errorMessage_)) setErrorMessage(std::nullopt);
    setNotice(std::string(kImported));
}

bool AppStore::saysSettingsUnreadable(const std::optional<std::string>& message) {
    // Matches the unreadable message exactly, or any message that begins with kSettingsNotRead;
    // rfind at position 0 is a prefix test.
    return message && (*message == kSettingsUnreadable || message->rfind(kSettingsNotRead, 0) == 0);
}

void AppStore::exportSettings() {
    awaitSettings();
    // An export now would write the empty defaults, not the user's settings.
    if (settingsLoadFailed_) {
        reportFailure(kSettingsUnreadable);
        return;
    }
    // The preferences are copied now, so the file holds them as they were when export was chosen.
    exportDocument(kSettingsFileName, [document = preferences_](const std::filesystem::path& file) {
        JSONFile::write(document, file);
    });
}

void AppStore::exportDiagnostics() {
    // The report is built before the save panel opens, from the displays at that moment.
    exportDocument(kDiagnosticsFileName, [report = DiagnosticReport::make(displays_, simulated_)](
                                             const std::filesystem::path& file) { JSONFile::write(report, file); });
}

// Shared by both exports. It asks for a location, runs the writer there, and reports either the
// error or the saved file's name.
void AppStore::exportDocument(const std::string& filename,
                              std::function<void(const std::filesystem::path&)> write) {
    if (!services_.filePanels) {
        reportFailure(kNoFilePanels);
        return;
    }
    QPointer<AppStore> self(this);
    services_.filePanels->saveFile(
        FilePanels::Kind::json, filename,
        [self, write = std::move(write)](std::optional<std::filesystem::path> file) {
            if (!self || !file) return;
            try {
                write(*file);
            } catch (const std::exception& error) {
                self->reportFailure(userMessage(error));
                return;
            }
            self->setNotice("Saved " + file->filename().string() + ".");
        });
}

// ---- monitor controls ----

void AppStore::probeHardware(const Display& display) {
    // Only one hardware task runs at a time. The flag is set before the guard exists; if
    // relay_.run throws, the guard clears the flag, and once the job is queued, finishProbe's
    // guard clears it instead.
    if (!hardware_ || hardwareBusy_) return;
    setHardwareBusy(true);
    FlagReset reset(*this, &AppStore::setHardwareBusy);
    try {
        relay_.run<HardwareProbe>(
            [controller = hardware_, id = display.id] { return HardwareProbe::run(*controller, id); },
            [this, id = display.id](std::future<HardwareProbe> outcome) { finishProbe(id, std::move(outcome)); });
        reset.handedOn();
    } catch (const std::exception& error) {
        reportFailure(userMessage(error));
    }
}

void AppStore::finishProbe(const std::string& displayID, std::future<HardwareProbe> outcome) {
    // Clears the busy flag on every exit, including a failed probe.
    FlagReset reset(*this, &AppStore::setHardwareBusy);
    HardwareProbe probe;
    try {
        probe = outcome.get();
    } catch (const std::exception& error) {
        reportFailure(userMessage(error));
        return;
    }
    // Into the state as it is now: only this display's entry is replaced.
    HardwareValues values = hardwareValues_;
    values[displayID] = probe.values;
    setHardwareValues(std::move(values));
    // A notice takes precedence over an error; the log lines are written in either case.
    if (const auto notice = probe.notice()) {
        setNotice(*notice);
    } else if (const auto error = probe.error()) {
        setErrorMessage(*error);
    }
    for (const std::string& line : probe.logLines()) log(line);
}

void AppStore::writeHardware(HardwareControl control, double value, const Display& display) {
    // Also refused while a display change is pending.
    if (!hardware_ || hardwareBusy_ || hasPendingChange()) return;
    setHardwareBusy(true);
    FlagReset reset(*this, &AppStore::setHardwareBusy);
    try {
        std::future<HardwareValue> outcome;
        try {
            outcome = hardware_->write(control, value, display.id);
        } catch (...) {
            // A write that fails before it is queued is an outcome like any other.
            std::promise<HardwareValue> failed;
            failed.set_exception(std::current_exception());
            outcome = failed.get_future();
        }
        relay_.whenReady<HardwareValue>(std::move(outcome),
                                        [this, control, id = display.id](std::future<HardwareValue> ready) {
                                            finishWrite(control, id, std::move(ready));
                                        });
        reset.handedOn();
    } catch (const std::exception& error) {
        reportFailure(userMessage(error));
    }
}

void AppStore::finishWrite(HardwareControl control, const std::string& displayID,
                           std::future<HardwareValue> outcome) {
    FlagReset reset(*this, &AppStore::setHardwareBusy);
    HardwareValue readBack;
    try {
        readBack = outcome.get();
    } catch (const std::exception& error) {
        reportFailure(userMessage(error));
        return;
    }
    HardwareValues values = hardwareValues_;
    // operator[] creates the display's entry when it has none, so a write made before any probe
    // still records its value.
    values[displayID][control] = readBack;
    setHardwareValues(std::move(values));
    log(HardwareProbe::readbackLine(control, readBack));
}

// ---- picture in picture ----

void AppStore::startPIP(const Display& display) {
    // Not available in demo mode, and only one capture start runs at a time.
    if (simulated_ || captureBusy_) return;
    setCaptureBusy(true);
    FlagReset reset(*this, &AppStore::setCaptureBusy);
    try {
        // The controller completes on the main queue, and never once it is gone
        // (it goes with the store).
        pip_->start(display.systemID, shownName(display),
                    [this, id = display.id](std::exception_ptr error) { finishPIP(id, error); });
        reset.handedOn();
    } catch (const std::exception& error) {
        reportFailure(kPIPFailed + userMessage(error));
    }
}

void AppStore::finishPIP(const std::string& displayID, const std::exception_ptr& error) {
    FlagReset reset(*this, &AppStore::setCaptureBusy);
    if (error) {
        reportFailure(kPIPFailed + userMessage(error));
        return;
    }
    // On success, records which display is being captured.
    setCaptureDisplayID(displayID);
}

// ---- login item ----

void AppStore::setLogin(bool enabled) {
    const std::shared_ptr<LoginItem>& item = services_.loginItem;
    if (!item) {
        reportFailure(kNoLoginItem);
        return;
    }
    LoginItem::Result result = LoginItem::Result::done;
    try {
        result = item->setEnabled(enabled);
    } catch (const std::exception& error) {
        reportFailure(userMessage(error));
        return;
    }
    // The launch setting is read back from item->isEnabled() rather than taken from the request.
    const bool needsApproval = result == LoginItem::Result::requiresApproval;
    // An item waiting for the user's approval does not start the app yet.
    setLaunchAtLogin(!needsApproval && item->isEnabled());
    if (needsApproval) setNotice(std::string(kLoginApproval));
}

}  // namespace lumenta
