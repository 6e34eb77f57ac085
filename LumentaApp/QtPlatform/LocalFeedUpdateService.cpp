#include "LumentaApp/QtPlatform/LocalFeedUpdateService.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>
#include <QVersionNumber>
#include <QXmlStreamReader>

namespace lumenta {

namespace {

// Codes of the service's own error domain, besides "no update" (1001).
constexpr int64_t kFeedUnreadable = 1;
constexpr int64_t kFeedInvalid = 2;
constexpr int64_t kDownloadFailed = 3;

QVersionNumber parseVersion(const QString& text) {
    qsizetype suffix = 0;
    const QVersionNumber version = QVersionNumber::fromString(text.trimmed(), &suffix);
    if (version.isNull() || suffix != text.trimmed().size()) return {};
    return version;
}

Date currentDate(const MainQueue& queue) { return Date(std::chrono::floor<Date::duration>(queue.now())); }

}  // namespace

LocalFeedUpdateService::LastCheckStore LocalFeedUpdateService::LastCheckStore::inSettings(QSettings& settings,
                                                                                          const QString& key) {
    return {
        .read = [&settings, key]() -> std::optional<Date> {
            return parseISO8601(settings.value(key).toString().toStdString());
        },
        .write = [&settings, key](Date date) {
            settings.setValue(key, QString::fromStdString(formatISO8601(date)));
            settings.sync();
        },
    };
}

LocalFeedUpdateService::LocalFeedUpdateService(MainQueue& queue, QString feedAddress, QString currentVersion,
                                               LastCheckStore lastCheck, std::function<void()> quit)
    : queue_(queue),
      feedAddress_(std::move(feedAddress)),
      currentVersion_(std::move(currentVersion)),
      lastCheck_(std::move(lastCheck)),
      quit_(quit ? std::move(quit) : [] { QCoreApplication::quit(); }) {}

AppUpdater::ServiceFactory LocalFeedUpdateService::factory(MainQueue& queue, QString currentVersion,
                                                           LastCheckStore lastCheck, std::function<void()> quit) {
    return [&queue, currentVersion, lastCheck, quit](const QString& feedAddress) -> std::unique_ptr<UpdateService> {
        return std::make_unique<LocalFeedUpdateService>(queue, feedAddress, currentVersion, lastCheck, quit);
    };
}

void LocalFeedUpdateService::start(Reports reports) {
    reports_ = std::move(reports);
    started_ = true;
    if (reports_.canCheckChanged) reports_.canCheckChanged(true);
}

std::optional<Date> LocalFeedUpdateService::lastCheckDate() const {
    return lastCheck_.read ? lastCheck_.read() : std::nullopt;
}

bool LocalFeedUpdateService::beginCheck() {
    if (!canCheckForUpdates()) return false;
    checking_ = true;
    if (reports_.canCheckChanged) reports_.canCheckChanged(false);
    // Never report inside the call that asked.
    queue_.post(this, [this] { runCheck(); });
    return true;
}

void LocalFeedUpdateService::runCheck() {
    Failure failure;
    const std::optional<Found> update = readFeed(failure);
    if (!failure.message.isEmpty()) return abort(failure.code, failure.message);
    if (lastCheck_.write) lastCheck_.write(currentDate(queue_));
    if (!update) {
        finish();
        if (reports_.foundNoUpdate) reports_.foundNoUpdate();
        return;
    }
    if (reports_.foundUpdate) reports_.foundUpdate(update->version);
    queue_.post(this, [this, found = *update] { fetch(found); });
}

void LocalFeedUpdateService::fetch(const Found& update) {
    const QUrl url(update.enclosure);
    if (!url.isLocalFile())
        return abort(kDownloadFailed, QStringLiteral("The update “%1” could not be downloaded: its file is not on this computer.")
                                          .arg(update.version));
    const QFileInfo file(url.toLocalFile());
    if (!file.isFile() || !file.isReadable())
        return abort(kDownloadFailed,
                     QStringLiteral("The update “%1” could not be downloaded: “%2” is missing.").arg(update.version, file.filePath()));
    finish();
    if (reports_.willInstallOnQuit) reports_.willInstallOnQuit(update.version, quit_);
}

void LocalFeedUpdateService::finish() {
    checking_ = false;
    if (reports_.canCheckChanged) reports_.canCheckChanged(true);
}

void LocalFeedUpdateService::abort(int64_t code, const QString& message) {
    finish();
    if (reports_.aborted) reports_.aborted({QString::fromLatin1(kErrorDomain), code, message});
}

std::optional<LocalFeedUpdateService::Found> LocalFeedUpdateService::readFeed(Failure& failure) const {
    const QUrl url(feedAddress_);
    if (!url.isLocalFile()) {
        failure = {kFeedUnreadable, QStringLiteral("The update feed “%1” is not a local file; this build does not use the network.")
                                        .arg(feedAddress_)};
        return std::nullopt;
    }
    const QString path = url.toLocalFile();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        failure = {kFeedUnreadable, QStringLiteral("The update feed “%1” could not be read: %2.").arg(path, file.errorString())};
        return std::nullopt;
    }

    const QVersionNumber running = parseVersion(currentVersion_);  // "development" counts as the oldest
    std::optional<Found> best;
    QVersionNumber bestVersion;
    QXmlStreamReader xml(&file);
    bool isFeed = false;
    Found item;
    bool inItem = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (!isFeed) {
                if (name != QLatin1String("rss")) break;
                isFeed = true;
            } else if (name == QLatin1String("item")) {
                inItem = true;
                item = {};
            } else if (inItem && name == QLatin1String("version")) {
                item.version = xml.readElementText().trimmed();
            } else if (inItem && name == QLatin1String("enclosure")) {
                item.enclosure = xml.attributes().value(QLatin1String("url")).toString();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("item")) {
            inItem = false;
            const QVersionNumber version = parseVersion(item.version);
            if (!version.isNull() && version > running && (!best || version > bestVersion)) {
                best = item;
                bestVersion = version;
            }
        }
    }
    if (xml.hasError()) {
        failure = {kFeedInvalid, QStringLiteral("The update feed “%1” is not a valid feed: %2 (line %3).")
                                     .arg(path, xml.errorString())
                                     .arg(xml.lineNumber())};
        return std::nullopt;
    }
    if (!isFeed) {
        failure = {kFeedInvalid, QStringLiteral("The update feed “%1” is not a valid feed: it has no <rss> element.").arg(path)};
        return std::nullopt;
    }
    return best;
}

}  // namespace lumenta
