#pragma once

#include "LumentaApp/State/AppUpdater.h"
#include "LumentaApp/State/MainQueue.h"
#include "LumentaApp/State/UpdateService.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QSettings;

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
// only quits the app.
class LocalFeedUpdateService final : public QObject, public UpdateService {
    Q_OBJECT
public:
    // Where the time of the last completed check is kept.
    struct LastCheckStore {
        std::function<std::optional<Date>()> read;
        std::function<void(Date)> write;

        // Under `key` in the settings, as ISO-8601 text; the settings must outlive the store.
        static LastCheckStore inSettings(QSettings& settings, const QString& key = QStringLiteral("lastUpdateCheck"));
    };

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
    bool beginCheck();
    void runCheck();
    void fetch(const Found& update);
    void finish();
    void abort(int64_t code, const QString& message);
    // The newest item above the running version; nothing when there is none.
    // A feed that cannot be read or parsed sets `failure`.
    std::optional<Found> readFeed(Failure& failure) const;

    MainQueue& queue_;
    QString feedAddress_;
    QString currentVersion_;
    LastCheckStore lastCheck_;
    std::function<void()> quit_;
    Reports reports_;
    bool started_ = false;
    bool checking_ = false;
};

}  // namespace lumenta
