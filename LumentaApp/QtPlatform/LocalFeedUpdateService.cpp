/*
 * An update service that reads its feed from a local RSS file instead of the network. beginCheck
 * marks a check as running and posts runCheck to the main queue. The feed is read and parsed
 * through relay_, and checked receives the outcome, records the date and reports no update, an
 * abort or a found update. For a found update, fetch confirms that the enclosure is a readable
 * local file, then reports that it will install on quit. finish and abort both clear checking_ and
 * report that checking is possible again.
 */
#include "LumentaApp/QtPlatform/LocalFeedUpdateService.h"

#include "LumentaApp/State/Defaults.h"

#include "DisplayCore/Support/FileDescriptor.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QVersionNumber>
#include <QXmlStreamReader>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumenta {

namespace {

// Codes of the service's own error domain, besides "no update" (1001).
constexpr int64_t kFeedUnreadable = 1;
// Both codes go out under kErrorDomain. Unreadable covers a non-local address, a file that cannot
// be opened or is too large, and a relay that throws std::system_error. Invalid covers bad XML or
// a missing <rss> root.
constexpr int64_t kFeedInvalid = 2;
constexpr int64_t kDownloadFailed = 3;

QVersionNumber parseVersion(const QString& text) {
    qsizetype suffix = 0;
    const QVersionNumber version = QVersionNumber::fromString(text.trimmed(), &suffix);
    // The whole trimmed text must parse. "1.2" gives 1.2, while "1.2beta" leaves a suffix and
    // "development" parses to nothing, so both give a null version.
    if (version.isNull() || suffix != text.trimmed().size()) return {};
    return version;
}

// The whole feed, opened without blocking and read only when it is a regular file
// of a feed's size; nothing, with the reason, otherwise.
std::optional<QByteArray> readFeedBytes(const QString& path, QString& problem) {
    // With O_NONBLOCK, opening a FIFO does not wait for a writer. The file's type is then checked
    // with fstat on this same descriptor.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        problem = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    // FileDescriptor holds the descriptor from here on, including on the early returns below.
    FileDescriptor file(fd);
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        problem = QString::fromLocal8Bit(std::strerror(errno));
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        problem = QStringLiteral("it is not a regular file");
        return std::nullopt;
    }
    const QString tooLarge = QStringLiteral("it is larger than %1 MB, more than any feed holds")
                                 .arg(LocalFeedUpdateService::kMaximumFeedSize / (1024 * 1024));
    // The size from stat is checked first, so an oversized file is refused before any of it is
    // read.
    if (info.st_size > LocalFeedUpdateService::kMaximumFeedSize) {
        problem = tooLarge;
        return std::nullopt;
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) {
            // A read interrupted by a signal is retried instead of being reported.
            if (errno == EINTR) continue;
            problem = QString::fromLocal8Bit(std::strerror(errno));
            return std::nullopt;
        }
        // At end of file, the bytes read so far are the feed, possibly none.
        if (count == 0) return bytes;
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() + count > LocalFeedUpdateService::kMaximumFeedSize) {
            problem = tooLarge;
            return std::nullopt;
        }
        bytes.append(buffer, count);
    }
}

// Today by the queue's clock, floored to Date's own duration.
Date currentDate(const MainQueue& queue) { return Date(std::chrono::floor<Date::duration>(queue.now())); }

}  // namespace

LocalFeedUpdateService::LastCheckStore LocalFeedUpdateService::LastCheckStore::inDefaults(Defaults& defaults,
                                                                                          const QString& key) {
    return {
        .read = [&defaults, key]() -> std::optional<Date> {
            // Both lambdas hold defaults by reference, so the store must not outlive that Defaults
            // object.
            return parseISO8601(defaults.value(key).toString().toStdString());
        },
        .write = [&defaults, key](Date date) { defaults.setValue(key, QString::fromStdString(formatISO8601(date))); },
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
    // The queue is captured by reference, so every service made here shares it and it must outlive
    // them. The version, store and quit function are captured by value.
    return [&queue, currentVersion, lastCheck, quit](const QString& feedAddress) -> std::unique_ptr<UpdateService> {
        return std::make_unique<LocalFeedUpdateService>(queue, feedAddress, currentVersion, lastCheck, quit);
    };
}

void LocalFeedUpdateService::start(Reports reports) {
    reports_ = std::move(reports);
    started_ = true;
    // Checking is reported as possible as soon as the reports are set.
    if (reports_.canCheckChanged) reports_.canCheckChanged(true);
}

std::optional<Date> LocalFeedUpdateService::lastCheckDate() const {
    return lastCheck_.read ? lastCheck_.read() : std::nullopt;
}

bool LocalFeedUpdateService::beginCheck() {
    if (!canCheckForUpdates()) return false;
    // checking_ stays true until finish runs, either directly or through abort.
    checking_ = true;
    if (reports_.canCheckChanged) reports_.canCheckChanged(false);
    // Never report inside the call that asked.
    queue_.post(this, [this] { runCheck(); });
    return true;
}

void LocalFeedUpdateService::runCheck() {
    try {
        // readFeed gets copies of the address and version and touches no member. Only the
        // completion, which calls checked, uses this.
        relay_.run<FeedOutcome>(
            [address = feedAddress_, version = currentVersion_] { return readFeed(address, version); },
            [this](std::future<FeedOutcome> outcome) { checked(outcome.get()); });
    } catch (const std::system_error& error) {
        abort(kFeedUnreadable, QStringLiteral("The update feed could not be read: %1.").arg(QString::fromLocal8Bit(error.what())));
    }
}

void LocalFeedUpdateService::checked(const FeedOutcome& outcome) {
    // A failure is marked by a non-empty message. The last-check date is written only after the
    // feed was read and parsed.
    if (!outcome.failure.message.isEmpty()) return abort(outcome.failure.code, outcome.failure.message);
    if (lastCheck_.write) lastCheck_.write(currentDate(queue_));
    if (!outcome.update) {
        finish();
        if (reports_.foundNoUpdate) reports_.foundNoUpdate();
        return;
    }
    if (reports_.foundUpdate) reports_.foundUpdate(outcome.update->version);
    // The found item is copied into the task, so fetching waits for a later queue turn, after
    // foundUpdate has returned.
    queue_.post(this, [this, found = *outcome.update] { fetch(found); });
}

void LocalFeedUpdateService::fetch(const Found& update) {
    const QUrl url(update.enclosure);
    // Only file URLs are accepted. The download is only a check that the enclosure exists and can
    // be read; nothing is copied.
    if (!url.isLocalFile())
        return abort(kDownloadFailed, QStringLiteral("The update “%1” could not be downloaded: its file is not on this computer.")
                                          .arg(update.version));
    const QFileInfo file(url.toLocalFile());
    if (!file.isFile() || !file.isReadable())
        return abort(kDownloadFailed,
                     QStringLiteral("The update “%1” could not be downloaded: “%2” is missing.").arg(update.version, file.filePath()));
    // finish comes first, so checking is reported as possible again before the install is
    // announced.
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

LocalFeedUpdateService::FeedOutcome LocalFeedUpdateService::readFeed(const QString& feedAddress,
                                                                     const QString& currentVersion) {
    FeedOutcome outcome;
    Failure& failure = outcome.failure;
    const QUrl url(feedAddress);
    if (!url.isLocalFile()) {
        failure = {kFeedUnreadable, QStringLiteral("The update feed “%1” is not a local file; this build does not use the network.")
                                        .arg(feedAddress)};
        return outcome;
    }
    const QString path = url.toLocalFile();
    QString problem;
    const std::optional<QByteArray> bytes = readFeedBytes(path, problem);
    if (!bytes) {
        failure = {kFeedUnreadable, QStringLiteral("The update feed “%1” could not be read: %2.").arg(path, problem)};
        return outcome;
    }
    std::optional<Found>& best = outcome.update;

    const QVersionNumber running = parseVersion(currentVersion);  // "development" counts as the oldest
    QVersionNumber bestVersion;
    QXmlStreamReader xml(*bytes);
    bool isFeed = false;
    Found item;
    bool inItem = false;
    // The first start element must be <rss>, or the loop stops. Each <item> starts with an empty
    // entry and takes its version and its enclosure url from elements at any depth inside it.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (!isFeed) {
                // Breaking here leaves isFeed false, and that is reported below as a missing
                // <rss>.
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
            // The newest item above the running version wins. Running 1.2 with items 1.3, 1.1 and
            // 1.4 keeps 1.4, and a later item that is also 1.4 does not replace it.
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
        // A parse error discards any item already found, so the feed is used whole or not at all.
        best.reset();
        return outcome;
    }
    if (!isFeed) {
        failure = {kFeedInvalid, QStringLiteral("The update feed “%1” is not a valid feed: it has no <rss> element.").arg(path)};
        best.reset();
        return outcome;
    }
    return outcome;
}

}  // namespace lumenta
