#pragma once

#include "DisplayCore/Support/Date.h"

#include <QString>

#include <functional>
#include <optional>

namespace lumenta {

// The update machinery the app links: reads a feed, checks, fetches and installs
// updates. `AppUpdater` turns its reports into the status the views show.
//
// Every check the service accepts (a `true` return) ends in exactly one terminal
// report: no update, aborted, or will-install-on-quit; found-update comes before
// the terminal one when a newer version exists. A check it declines (one is
// already running, or it is not started) returns false and reports nothing.
// Reports may come on any thread, never inside the call that asked for a check.
class UpdateService {
public:
    // An error as the service reports it: its domain, code and readable text.
    struct Error {
        QString domain;
        int64_t code = 0;
        QString message;
    };

    // The service's own error domain; its code for a check that found nothing.
    static constexpr const char* kErrorDomain = "lumenta.update";
    static constexpr int64_t kNoUpdateErrorCode = 1001;

    struct Reports {
        std::function<void(const QString& version)> foundUpdate;
        std::function<void()> foundNoUpdate;
        std::function<void(const Error& error)> aborted;
        // An update is downloaded and installs when the app quits; `installNow`
        // installs it at once. The answer tells the service whether to go ahead.
        std::function<bool(const QString& version, std::function<void()> installNow)> willInstallOnQuit;
        // Whether a check could start now: reported once at start, then on every change.
        std::function<void(bool canCheck)> canCheckChanged;
    };

    virtual ~UpdateService() = default;

    // Starts the updater with the reports to make; called once.
    virtual void start(Reports reports) = 0;
    // The time of the last completed check, when one is known.
    virtual std::optional<Date> lastCheckDate() const = 0;
    virtual bool canCheckForUpdates() const = 0;
    // A check without the service's own windows (the update card, launch).
    virtual bool checkInBackground() = 0;
    // A check the user asked for from the menu.
    virtual bool checkForUpdates() = 0;
};

}  // namespace lumenta
