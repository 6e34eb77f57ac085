/*
 * Tracks the app's update status for the interface. start() builds the update service once, from
 * the bundle's feed address or a non-empty environment override, and gives it report callbacks
 * that apply status changes on a later turn of the main queue. Once the status is ready, only
 * another install report replaces it, and card checks are refused. The status and the can-check
 * flag emit their signals only when the value actually changes.
 */
#include "LumentaApp/State/AppUpdater.h"

namespace lumenta {

namespace {

std::optional<QString> processEnvironment(const char* name) {
    // An unset variable gives none, while a set but empty one gives an empty string, which still
    // asks for the launch check in start().
    if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
    return qEnvironmentVariable(name);
}

}  // namespace

AppUpdater::AppUpdater(MainQueue& queue, Setup setup, QObject* parent)
    : QObject(parent), queue_(queue), setup_(std::move(setup)) {
    if (!setup_.environment) setup_.environment = processEnvironment;
    currentVersion_ = setup_.bundleVersion.isEmpty() ? QStringLiteral("development") : setup_.bundleVersion;
}

AppUpdater::~AppUpdater() = default;

std::optional<QString> AppUpdater::environmentValue(const char* name) const { return setup_.environment(name); }

std::optional<QString> AppUpdater::feedAddressOverride() const {
    std::optional<QString> value = environmentValue("LUMENTA_FEED_URL");
    if (!value || value->isEmpty()) return std::nullopt;
    return value;
}

void AppUpdater::start(bool simulated) {
    // Set before the early returns, so start() runs at most once even when it creates no
    // controller.
    if (started_) return;
    started_ = true;
    if (simulated || !setup_.makeService) return;
    const std::optional<QString> override = feedAddressOverride();
    // Without a feed address from either source, no service is made.
    if (setup_.bundleFeedAddress.isEmpty() && !override) return;

    controller_ = setup_.makeService(override.value_or(setup_.bundleFeedAddress));
    if (!controller_) return;
    controller_->start(makeReports());
    setStatus(Status::idle(controller_->lastCheckDate()));
    // Any value, even an empty one, asks for a check at launch.
    if (environmentValue("LUMENTA_CHECK_FOR_UPDATES_NOW")) controller_->checkInBackground();
}

UpdateService::Reports AppUpdater::makeReports() {
    // Each report takes what it needs at once and changes the status on a later
    // turn of the main queue; a report arriving after this object is gone is dropped.
    UpdateService::Reports reports;
    reports.foundUpdate = [this](const QString& version) {
        queue_.post(this, [this, version] {
            if (status_.kind != Status::Kind::ready) setStatus(Status::downloading(version));
        });
    };
    reports.foundNoUpdate = [this] {
        queue_.post(this, [this] {
            // The current time is floored to Date's resolution.
            if (status_.kind != Status::Kind::ready) setStatus(Status::idle(Date(std::chrono::floor<Date::duration>(queue_.now()))));
        });
    };
    reports.aborted = [this](const UpdateService::Error& error) {
        // An abort carrying the service's no-update code counts as finding no update, not as a
        // failure.
        const bool noUpdate =
            error.domain == QLatin1String(UpdateService::kErrorDomain) && error.code == UpdateService::kNoUpdateErrorCode;
        const QString message = error.message;
        queue_.post(this, [this, noUpdate, message] {
            if (status_.kind == Status::Kind::ready) return;
            setStatus(noUpdate ? Status::idle(Date(std::chrono::floor<Date::duration>(queue_.now())))
                               : Status::failed(message));
        });
    };
    reports.willInstallOnQuit = [this](const QString& version, std::function<void()> install) {
        queue_.post(this, [this, version, install = std::move(install)] {
            installNow_ = install;
            setStatus(Status::ready(version));
        });
        // Accepts at once; the install action is kept in installNow_.
        return true;
    };
    reports.canCheckChanged = [this](bool canCheck) {
        queue_.post(this, [this, canCheck] { setCanCheckForUpdates(canCheck); });
    };
    return reports;
}

bool AppUpdater::checkFromUpdateCard() {
    if (!controller_ || status_.kind == Status::Kind::ready) return false;
    const Status previous = status_;
    setStatus(Status::checking());
    if (controller_->checkInBackground()) return true;
    // A declined check would otherwise leave "Checking…" up for good.
    setStatus(previous);
    return false;
}

// False when there is no service.
bool AppUpdater::checkForUpdates() { return controller_ && controller_->checkForUpdates(); }

void AppUpdater::setStatus(Status status) {
    if (status_ == status) return;
    status_ = std::move(status);
    emit statusChanged();
}

void AppUpdater::setCanCheckForUpdates(bool value) {
    if (canCheckForUpdates_ == value) return;
    canCheckForUpdates_ = value;
    emit canCheckForUpdatesChanged();
}

}  // namespace lumenta
