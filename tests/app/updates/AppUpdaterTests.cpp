#include "LumentaApp/State/AppUpdater.h"
#include "tests/app/support/FakeUpdateService.h"
#include "tests/app/support/ManualMainQueue.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace lumenta {
namespace {

using Status = AppUpdater::Status;
using test::FakeUpdateService;

// An updater over a fake service and a chosen environment.
struct Harness {
    test::ManualMainQueue queue;
    std::shared_ptr<FakeUpdateService::Record> service = std::make_shared<FakeUpdateService::Record>();
    std::map<std::string, QString> environment;
    int serviceMade = 0;
    std::unique_ptr<AppUpdater> updater;

    explicit Harness(QString bundleFeed = QStringLiteral("file:///bundle/feed.xml")) {
        AppUpdater::Setup setup;
        setup.bundleFeedAddress = std::move(bundleFeed);
        setup.bundleVersion = QStringLiteral("1.4");
        setup.makeService = [this](const QString& feed) {
            ++serviceMade;
            service->feedAddress = feed;
            return std::make_unique<FakeUpdateService>(service);
        };
        setup.environment = [this](const char* name) -> std::optional<QString> {
            auto it = environment.find(name);
            if (it == environment.end()) return std::nullopt;
            return it->second;
        };
        updater = std::make_unique<AppUpdater>(queue, std::move(setup));
    }

    Date now() const { return Date(std::chrono::floor<Date::duration>(queue.now())); }
};

TEST(AppUpdater, StartsTheServiceOnlyWithAFeedAndOutsideDemoMode) {
    struct Case {
        const char* name;
        bool simulated;
        QString bundleFeed;
        std::optional<QString> feedOverride;
        bool expectService;
        QString expectFeed;
    };
    const Case cases[] = {
        {"demo mode, even with a feed", true, "file:///b.xml", QStringLiteral("file:///o.xml"), false, {}},
        {"bundle feed", false, "file:///b.xml", std::nullopt, true, "file:///b.xml"},
        {"no feed at all", false, "", std::nullopt, false, {}},
        {"empty override does not enable", false, "", QString(""), false, {}},
        {"override enables", false, "", QStringLiteral("file:///o.xml"), true, "file:///o.xml"},
        {"override wins over the bundle", false, "file:///b.xml", QStringLiteral("file:///o.xml"), true, "file:///o.xml"},
        {"empty override keeps the bundle feed", false, "file:///b.xml", QString(""), true, "file:///b.xml"},
    };
    for (const auto& c : cases) {
        Harness h(c.bundleFeed);
        if (c.feedOverride) h.environment["LUMENTA_FEED_URL"] = *c.feedOverride;
        h.updater->start(c.simulated);
        h.queue.runUntilIdle();
        EXPECT_EQ(h.updater->controller() != nullptr, c.expectService) << c.name;
        EXPECT_EQ(h.serviceMade, c.expectService ? 1 : 0) << c.name;
        if (c.expectService) {
            EXPECT_EQ(h.service->feedAddress, c.expectFeed) << c.name;
            EXPECT_TRUE(h.updater->canCheckForUpdates()) << c.name;
        } else {
            EXPECT_EQ(h.updater->status(), Status::idle(std::nullopt)) << c.name;
            EXPECT_FALSE(h.updater->canCheckForUpdates()) << c.name;
            EXPECT_FALSE(h.updater->checkFromUpdateCard()) << c.name;
            EXPECT_FALSE(h.updater->checkForUpdates()) << c.name;
        }
        EXPECT_EQ(h.updater->feedAddressOverride(),
                  c.feedOverride && !c.feedOverride->isEmpty() ? c.feedOverride : std::nullopt)
            << c.name;
    }
}

TEST(AppUpdater, StartShowsTheLastCheckAndChecksAtOnceWhenTheVariableIsPresent) {
    for (const std::optional<QString>& checkNow : {std::optional<QString>(), std::optional<QString>(QString("")),
                                                   std::optional<QString>(QString("1"))}) {
        Harness h;
        const Date lastCheck = h.now() - std::chrono::hours(3);
        h.service->lastCheckDate = lastCheck;
        if (checkNow) h.environment["LUMENTA_CHECK_FOR_UPDATES_NOW"] = *checkNow;
        h.updater->start(false);
        EXPECT_EQ(h.updater->status(), Status::idle(lastCheck));
        // Present, even empty, asks for one background check.
        EXPECT_EQ(h.service->backgroundChecks, checkNow ? 1 : 0);
    }
}

TEST(AppUpdater, ReportsBecomeTheStatusOnALaterTurn) {
    Harness h;
    h.updater->start(false);
    int changes = 0;
    QObject::connect(h.updater.get(), &AppUpdater::statusChanged, [&] { ++changes; });

    ASSERT_TRUE(h.updater->checkFromUpdateCard());
    EXPECT_EQ(h.updater->status(), Status::checking());
    EXPECT_EQ(h.service->backgroundChecks, 1);

    h.service->reports.foundUpdate(QStringLiteral("1.5"));
    EXPECT_EQ(h.updater->status(), Status::checking());  // not inside the report
    h.queue.runUntilIdle();
    EXPECT_EQ(h.updater->status(), Status::downloading("1.5"));

    h.service->reports.aborted({QStringLiteral("file"), 2, QStringLiteral("The update could not be read.")});
    h.queue.runUntilIdle();
    EXPECT_EQ(h.updater->status(), Status::failed("The update could not be read."));

    // Code 1001 of the service's own domain is "no update", not a failure; the
    // same code of another domain is a failure.
    h.service->reports.aborted({UpdateService::kErrorDomain, UpdateService::kNoUpdateErrorCode, "No update."});
    h.queue.runUntilIdle();
    EXPECT_EQ(h.updater->status(), Status::idle(h.now()));
    h.service->reports.aborted({QStringLiteral("file"), UpdateService::kNoUpdateErrorCode, "Disk error."});
    h.queue.runUntilIdle();
    EXPECT_EQ(h.updater->status(), Status::failed("Disk error."));

    h.queue.advance(90);
    h.service->reports.foundNoUpdate();
    h.queue.runUntilIdle();
    EXPECT_EQ(h.updater->status(), Status::idle(h.now()));
    EXPECT_EQ(changes, 6);
}

TEST(AppUpdater, ARepeatedReportPublishesNothing) {
    Harness h;
    h.updater->start(false);
    QSignalSpy status(h.updater.get(), &AppUpdater::statusChanged);
    QSignalSpy canCheck(h.updater.get(), &AppUpdater::canCheckForUpdatesChanged);
    for (int i = 0; i < 2; ++i) {
        h.service->reports.foundUpdate(QStringLiteral("1.5"));
        h.service->reports.canCheckChanged(true);
        h.queue.runUntilIdle();
    }
    EXPECT_EQ(status.count(), 1);
    EXPECT_EQ(canCheck.count(), 1);

    // A second install for the same version is kept, though the status stays as it was.
    int installed = 0;
    for (int i = 1; i <= 2; ++i) {
        h.service->reports.willInstallOnQuit(QStringLiteral("1.5"), [&installed, i] { installed = i; });
        h.queue.runUntilIdle();
    }
    EXPECT_EQ(status.count(), 2);
    ASSERT_TRUE(h.updater->installNow());
    h.updater->installNow()();
    EXPECT_EQ(installed, 2);
}

TEST(AppUpdater, ReadyStaysUntilANewerUpdateIsReady) {
    Harness h;
    h.updater->start(false);
    int installs = 0;
    EXPECT_TRUE(h.service->reports.willInstallOnQuit(QStringLiteral("1.5"), [&] { ++installs; }));
    h.queue.runUntilIdle();
    ASSERT_EQ(h.updater->status(), Status::ready("1.5"));
    ASSERT_TRUE(h.updater->installNow());

    h.service->reports.foundUpdate(QStringLiteral("1.6"));
    h.service->reports.foundNoUpdate();
    h.service->reports.aborted({QStringLiteral("file"), 5, QStringLiteral("Broken.")});
    h.service->reports.aborted({UpdateService::kErrorDomain, UpdateService::kNoUpdateErrorCode, "No update."});
    h.queue.runUntilIdle();
    EXPECT_EQ(h.updater->status(), Status::ready("1.5"));
    // The update card offers no check while an update waits.
    EXPECT_FALSE(h.updater->checkFromUpdateCard());
    EXPECT_EQ(h.service->backgroundChecks, 0);

    h.service->reports.willInstallOnQuit(QStringLiteral("1.6"), [&] { installs += 10; });
    h.queue.runUntilIdle();
    EXPECT_EQ(h.updater->status(), Status::ready("1.6"));
    h.updater->installNow()();
    EXPECT_EQ(installs, 10);
}

TEST(AppUpdater, ADeclinedCheckRestoresThePreviousStatus) {
    Harness h;
    h.updater->start(false);
    h.service->reports.aborted({QStringLiteral("file"), 2, QStringLiteral("Offline.")});
    h.queue.runUntilIdle();
    h.service->declineChecks = true;
    std::vector<Status> seen;
    QObject::connect(h.updater.get(), &AppUpdater::statusChanged, [&] { seen.push_back(h.updater->status()); });

    EXPECT_FALSE(h.updater->checkFromUpdateCard());
    EXPECT_EQ(h.updater->status(), Status::failed("Offline."));
    EXPECT_EQ(seen, (std::vector<Status>{Status::checking(), Status::failed("Offline.")}));
    EXPECT_FALSE(h.updater->checkForUpdates());
}

TEST(AppUpdater, FollowsWhetherACheckMayStart) {
    Harness h;
    h.service->canCheck = false;
    h.updater->start(false);
    h.queue.runUntilIdle();
    EXPECT_FALSE(h.updater->canCheckForUpdates());
    h.service->reports.canCheckChanged(true);
    EXPECT_FALSE(h.updater->canCheckForUpdates());
    h.queue.runUntilIdle();
    EXPECT_TRUE(h.updater->canCheckForUpdates());
}

TEST(AppUpdater, ReportsAfterTheUpdaterIsGoneAreDropped) {
    Harness h;
    h.updater->start(false);
    auto reports = h.service->reports;
    reports.foundUpdate(QStringLiteral("2.0"));
    h.updater.reset();
    h.queue.runUntilIdle();  // must not touch the destroyed updater
    EXPECT_EQ(h.queue.pending(), 0u);
}

TEST(AppUpdater, CurrentVersionFallsBackToDevelopment) {
    test::ManualMainQueue queue;
    AppUpdater withVersion(queue, {.bundleVersion = QStringLiteral("2.1")});
    AppUpdater withoutVersion(queue, {});
    EXPECT_EQ(withVersion.currentVersion(), "2.1");
    EXPECT_EQ(withoutVersion.currentVersion(), "development");
}

}  // namespace
}  // namespace lumenta
