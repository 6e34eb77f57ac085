#pragma once

#include "LumentaApp/State/AppUpdater.h"
#include "LumentaApp/State/Defaults.h"
#include "LumentaApp/State/MainQueue.h"
#include "LumentaApp/State/UpdateService.h"
#include "LumentaApp/State/WorkerRelay.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace lumenta {

// The update service of this build: it reads a feed from a local file (a
// file:// address) and never uses the network. The feed is RSS-like:
//
//   <rss><channel>
//     <item><title>Lumenta 1.5</title><version>1.5</version>
//           <enclosure url="file:///…/Lumenta-1.5.tar.gz"/></item>
//   </channel></rss>
//
// The highest version above the running one is the update; its enclosure must
// be a local file that exists. Nothing is ever run or unpacked: "install now"
// only quits the app. The feed is read on a worker thread, opened without
// blocking, and refused when it is not a regular file or larger than
// kMaximumFeedSize, so no feed can hold up the app.
class LocalFeedUpdateService final : public QObject, public UpdateService {
    Q_OBJECT
public:
    // Where the time of the last completed check is kept.
    struct LastCheckStore {
        std::function<std::optional<Date>()> read;
        std::function<void(Date)> write;

        // Under `key` in the defaults, as ISO-8601 text; the defaults must outlive the store.
        static LastCheckStore inDefaults(Defaults& defaults,
                                         const QString& key = QLatin1String(Defaults::kLastUpdateCheckKey));
    };

    // No feed comes near this size.
    static constexpr qint64 kMaximumFeedSize = 8 * 1024 * 1024;

    LocalFeedUpdateService(MainQueue& queue, QString feedAddress, QString currentVersion, LastCheckStore lastCheck,
                           std::function<void()> quit = {});

    // What `AppUpdater` uses to make this service for the feed it settles on.
    static AppUpdater::ServiceFactory factory(MainQueue& queue, QString currentVersion, LastCheckStore lastCheck,
                                              std::function<void()> quit = {});

    void start(Reports reports) override;
    std::optional<Date> lastCheckDate() const override;
    bool canCheckForUpdates() const override { return started_ && !checking_; }
    bool checkInBackground() override { return beginCheck(); }
    bool checkForUpdates() override { return beginCheck(); }

private:
    struct Found {
        QString version;
        QString enclosure;
    };
    struct Failure {
        int64_t code = 0;
        QString message;
    };
    struct FeedOutcome {
        std::optional<Found> update;
        Failure failure;
    };
    bool beginCheck();
    void runCheck();
    void checked(const FeedOutcome& outcome);
    void fetch(const Found& update);
    void finish();
    void abort(int64_t code, const QString& message);
    // The newest item above the running version; nothing when there is none. A
    // feed that cannot be read or parsed sets the failure. Runs on a worker thread.
    static FeedOutcome readFeed(const QString& feedAddress, const QString& currentVersion);

    MainQueue& queue_;
    QString feedAddress_;
    QString currentVersion_;
    LastCheckStore lastCheck_;
    std::function<void()> quit_;
    Reports reports_;
    bool started_ = false;
    bool checking_ = false;
    // Last, so that it goes first: a feed read still running reports to nobody.
    WorkerRelay relay_{queue_, this};
};

}  // namespace lumenta
