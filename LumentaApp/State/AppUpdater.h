#pragma once

#include "DisplayCore/Support/Date.h"
#include "LumentaApp/State/MainQueue.h"
#include "LumentaApp/State/UpdateService.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace lumenta {

// The app's view of software updates: one published status, whether a check
// may start now, and the action that installs a downloaded update at once.
// Reports of the update service are applied on the main queue, in order.
class AppUpdater final : public QObject {
    Q_OBJECT
public:
    struct Status {
        enum class Kind { idle, downloading, ready, failed, checking };
        Kind kind = Kind::idle;
        std::optional<Date> lastChecked;  // idle only
        QString text;                     // the version (downloading, ready) or the message (failed)

        static Status idle(std::optional<Date> lastChecked) { return {Kind::idle, lastChecked, {}}; }
        static Status downloading(QString version) { return {Kind::downloading, {}, std::move(version)}; }
        static Status ready(QString version) { return {Kind::ready, {}, std::move(version)}; }
        static Status failed(QString message) { return {Kind::failed, {}, std::move(message)}; }
        static Status checking() { return {Kind::checking, {}, {}}; }
        bool operator==(const Status&) const = default;
    };

    // Makes the service for a feed address (empty: the service's own default).
    using ServiceFactory = std::function<std::unique_ptr<UpdateService>(const QString& feedAddress)>;
    // Reads an environment variable: nothing when it is not set at all.
    using Environment = std::function<std::optional<QString>(const char* name)>;

    struct Setup {
        ServiceFactory makeService;
        QString bundleFeedAddress;   // the app's configured feed; empty for none
        QString bundleVersion;       // empty: "development"
        Environment environment;     // unset: the process environment
    };

    AppUpdater(MainQueue& queue, Setup setup, QObject* parent = nullptr);
    ~AppUpdater() override;

    // Called once at launch with the store's demo flag: makes the service when
    // the app has a feed and is not in demo mode.
    void start(bool simulated);

    const Status& status() const { return status_; }
    bool canCheckForUpdates() const { return canCheckForUpdates_; }
    const QString& currentVersion() const { return currentVersion_; }
    // Installs the downloaded update at once; empty until an update is ready.
    const std::function<void()>& installNow() const { return installNow_; }
    // The service; null means updates are off (demo mode or no feed).
    UpdateService* controller() const { return controller_.get(); }

    // The feed address the service is to use instead of the app's own:
    // LUMENTA_FEED_URL when set and not empty.
    std::optional<QString> feedAddressOverride() const;

    // The update card's check: shows "checking" and asks for a background
    // check. Refused (false, status unchanged) without a service, while an
    // update is ready, or when the service declines the check.
    bool checkFromUpdateCard();
    // The menu's "Check for Updates…": a check the user asked for.
    bool checkForUpdates();

signals:
    void statusChanged();
    void canCheckForUpdatesChanged();

private:
    void setStatus(Status status);
    void setCanCheckForUpdates(bool value);
    std::optional<QString> environmentValue(const char* name) const;
    UpdateService::Reports makeReports();

    MainQueue& queue_;
    Setup setup_;
    Status status_;
    QString currentVersion_;
    bool canCheckForUpdates_ = false;
    std::function<void()> installNow_;
    std::unique_ptr<UpdateService> controller_;
    bool started_ = false;
};

}  // namespace lumenta
