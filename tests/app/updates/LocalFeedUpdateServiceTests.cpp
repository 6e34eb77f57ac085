/*
 * Tests a service that reads a local RSS update feed on a worker thread and reports each step
 * through callbacks that arrive on a manually run main queue. Harness builds the service over a
 * feed file in a temporary folder, keeps the last-check date in memory, counts quit requests and
 * records every report as a string in order. check() starts a background check, asserts that only
 * "cannot check" is reported inside that call, then pumps the queue until checking is possible
 * again. The tests cover version choice, terminal reports, read and parse failures, refusal of
 * special or oversized files, network addresses, overlapping checks, driving AppUpdater, and
 * keeping the date in SettingsDefaults.
 */
#include "LumentaApp/QtPlatform/LocalFeedUpdateService.h"
#include "LumentaApp/State/AppUpdater.h"
#include "LumentaApp/State/SettingsDefaults.h"
#include "tests/app/support/ManualMainQueue.h"
#include "tests/support/TempFolder.h"

#include <QDeadlineTimer>
#include <QThread>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace lumenta {
namespace {

using test::TempFolder;

// Gives a file: URL for a path, used both as the feed address and as enclosure urls, so every file
// the service is pointed at is local.
QString fileURL(const std::filesystem::path& path) {
    return QUrl::fromLocalFile(QString::fromStdString(path.string())).toString();
}

// Runs the queue until the condition holds: the feed is read on a worker thread.
void runUntil(test::ManualMainQueue& queue, const std::function<bool()>& condition) {
    // Bounded at 60 seconds, so a service that never reports ends the loop and the test fails on
    // its expectations instead of hanging.
    QDeadlineTimer deadline(60'000);
    // Runs once before the first test of the condition, so work already posted is delivered even
    // when no waiting is needed.
    queue.runUntilIdle();
    while (!condition() && !deadline.hasExpired()) {
        // The worker posts its result from another thread; a short sleep between runs avoids
        // spinning while it reads.
        QThread::msleep(2);
        queue.runUntilIdle();
    }
}

// A service over a feed file, recording every report it makes in order.
struct Harness {
    test::ManualMainQueue queue;
    TempFolder folder;
    // Holds whatever the LastCheckStore writes; empty means no check has completed.
    std::optional<Date> stored;
    int quits = 0;
    std::vector<std::string> reports;
    // Captured from willInstallOnQuit; calling it is how a test installs at once.
    std::function<void()> installNow;
    std::unique_ptr<LocalFeedUpdateService> service;

    // Without an address the feed is folder/feed.xml as a file URL; NeverUsesTheNetwork passes an
    // https address instead.
    explicit Harness(std::optional<QString> feedAddress = std::nullopt) {
        LocalFeedUpdateService::LastCheckStore store{
            .read = [this] { return stored; },
            .write = [this](Date date) { stored = date; },
        };
        // "1.4" is the running version that feed versions are compared against; the last callback
        // counts quits.
        service = std::make_unique<LocalFeedUpdateService>(queue, feedAddress.value_or(fileURL(folder / "feed.xml")),
                                                           QStringLiteral("1.4"), store, [this] { ++quits; });
        UpdateService::Reports r;
        r.foundUpdate = [this](const QString& v) { reports.push_back("found " + v.toStdString()); };
        r.foundNoUpdate = [this] { reports.push_back("none"); };
        r.aborted = [this](const UpdateService::Error& e) {
            reports.push_back("aborted " + std::to_string(e.code) + ": " + e.message.toStdString());
        };
        r.willInstallOnQuit = [this](const QString& v, std::function<void()> install) {
            reports.push_back("ready " + v.toStdString());
            installNow = std::move(install);
            return true;
        };
        r.canCheckChanged = [this](bool can) { reports.push_back(can ? "can check" : "cannot check"); };
        service->start(r);
        // Anything start reported is dropped, so each test sees only reports caused by its own
        // actions.
        reports.clear();
    }

    void writeFeed(const std::string& items) {
        test::writeFileBytes(folder / "feed.xml", "<?xml version=\"1.0\"?>\n<rss version=\"2.0\"><channel>" + items +
                                                      "</channel></rss>\n");
    }
    // The enclosure points into the temporary folder; tests that expect "ready" write that archive
    // with the four bytes "data".
    std::string item(const std::string& version, const std::string& archive) {
        return "<item><title>Lumenta " + version + "</title><version>" + version + "</version><enclosure url=\"" +
               fileURL(folder / archive).toStdString() + "\" length=\"4\"/></item>";
    }
    std::vector<std::string> check() {
        reports.clear();
        EXPECT_TRUE(service->checkInBackground());
        // Everything but the change to "cannot check" must arrive through the queue, not inside
        // checkInBackground.
        EXPECT_EQ(reports, std::vector<std::string>{"cannot check"});  // nothing else inside the call
        runUntil(queue, [this] { return service->canCheckForUpdates(); });
        // "ready" follows "can check" (see the first test), so one more run after checking is
        // possible again delivers it.
        queue.runUntilIdle();
        return reports;
    }
};

TEST(LocalFeedUpdateService, FindsTheNewestVersionAboveTheRunningOne) {
    Harness h;
    test::writeFileBytes(h.folder / "Lumenta-1.6.tar.gz", "data");
    // Running 1.4 against 1.5, 1.6, 1.10beta and 1.3, the expected report is "found 1.6"; only the
    // 1.6 archive exists, so the check goes on to "ready 1.6".
    h.writeFeed(h.item("1.5", "Lumenta-1.5.tar.gz") + h.item("1.6", "Lumenta-1.6.tar.gz") +
                h.item("1.10beta", "x") + h.item("1.3", "old.tar.gz"));
    EXPECT_EQ(h.check(), (std::vector<std::string>{"cannot check", "found 1.6", "can check", "ready 1.6"}));
    // The date comes from the queue's clock, floored to Date's resolution.
    EXPECT_EQ(h.service->lastCheckDate(), Date(std::chrono::floor<Date::duration>(h.queue.now())));
    // Installing at once only quits: nothing downloaded is ever run.
    ASSERT_TRUE(h.installNow);
    // Installing only calls the quit callback once.
    h.installNow();
    EXPECT_EQ(h.quits, 1);
}

TEST(LocalFeedUpdateService, EveryAcceptedCheckEndsInOneTerminalReport) {
    struct Case {
        const char* name;
        std::optional<std::string> feed;  // nothing: no feed file
        std::vector<std::string> expected;
    };
    const std::string missingArchive =
        "<item><version>2.0</version><enclosure url=\"file:///nonexistent/Lumenta-2.0.tar.gz\"/></item>";
    const std::string remoteArchive =
        "<item><version>2.0</version><enclosure url=\"https://example.com/Lumenta-2.0.tar.gz\"/></item>";
    // Equal version 1.4 and an empty channel both end in "none"; a missing local archive and an
    // https archive both end in code 3, after "found 2.0" and "can check".
    const Case cases[] = {
        {"no newer version", "<item><version>1.4</version></item>", {"cannot check", "can check", "none"}},
        {"empty feed", "", {"cannot check", "can check", "none"}},
        {"archive missing",
         missingArchive,
         {"cannot check", "found 2.0", "can check",
          "aborted 3: The update “2.0” could not be downloaded: “/nonexistent/Lumenta-2.0.tar.gz” is missing."}},
        {"archive on the network",
         remoteArchive,
         {"cannot check", "found 2.0", "can check",
          "aborted 3: The update “2.0” could not be downloaded: its file is not on this computer."}},
    };
    for (const auto& c : cases) {
        Harness h;
        h.writeFeed(*c.feed);
        EXPECT_EQ(h.check(), c.expected) << c.name;
        // After any terminal report the service accepts a new check.
        EXPECT_TRUE(h.service->canCheckForUpdates()) << c.name;
    }
}

TEST(LocalFeedUpdateService, BrokenOrMissingFeedsAbortWithAReadableReason) {
    Harness missing;
    const std::vector<std::string> missingReports = missing.check();
    // "cannot check", "can check", then the abort; code 1 marks a feed that could not be read,
    // code 2 (below) one that could not be parsed.
    ASSERT_EQ(missingReports.size(), 3u);
    EXPECT_EQ(missingReports[2].rfind("aborted 1: The update feed “", 0), 0u) << missingReports[2];
    EXPECT_NE(missingReports[2].find("feed.xml” could not be read: "), std::string::npos) << missingReports[2];
    // A failed check leaves the stored date unset.
    EXPECT_FALSE(missing.service->lastCheckDate());  // a failed check is not a completed one

    // An unclosed tag, no bytes at all, and HTML with no feed each must abort with code 2.
    for (const std::string& bytes : {std::string("<rss><channel><item><version>2.0</item></channel></rss>"),
                                     std::string(""), std::string("<html><body/></html>")}) {
        Harness broken;
        test::writeFileBytes(broken.folder / "feed.xml", bytes);
        const std::vector<std::string> reports = broken.check();
        ASSERT_EQ(reports.size(), 3u) << bytes;
        EXPECT_EQ(reports[2].rfind("aborted 2: The update feed “", 0), 0u) << reports[2];
        EXPECT_NE(reports[2].find("is not a valid feed: "), std::string::npos) << reports[2];
    }
}

TEST(LocalFeedUpdateService, AFeedThatIsNoRegularFileOrTooLargeIsRefusedWithoutWaiting) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        std::string reason;
    };
    const Case cases[] = {
        // Opening a FIFO for reading used to wait for a writer for good, on the main thread.
        {"a FIFO", [](const std::filesystem::path& feed) { ::mkfifo(feed.c_str(), 0600); }, "it is not a regular file"},
        {"a folder", [](const std::filesystem::path& feed) { std::filesystem::create_directory(feed); },
         "it is not a regular file"},
        // Sparse: as large as it claims, without taking the disk.
        {"larger than any feed",
         [](const std::filesystem::path& feed) {
             test::writeFileBytes(feed, "<rss>");
             // A sparse file one byte over kMaximumFeedSize; the reason text gives the limit as 8
             // MB.
             std::filesystem::resize_file(feed, LocalFeedUpdateService::kMaximumFeedSize + 1);
         },
         "it is larger than 8 MB, more than any feed holds"},
    };
    for (const Case& c : cases) {
        Harness h;
        c.make(h.folder / "feed.xml");
        // Each case aborts with code 1, naming the feed path and the reason, and the check
        // completes rather than blocking on the file.
        EXPECT_EQ(h.check(), (std::vector<std::string>{"cannot check", "can check",
                                                       "aborted 1: The update feed “" + (h.folder / "feed.xml").string() +
                                                           "” could not be read: " + c.reason + "."}))
            << c.name;
        EXPECT_FALSE(h.service->lastCheckDate()) << c.name;
    }
}

TEST(LocalFeedUpdateService, NeverUsesTheNetwork) {
    // An https feed address aborts with code 1 instead of being fetched.
    Harness h(QStringLiteral("https://updates.example.com/feed.xml"));
    EXPECT_EQ(h.check(),
              (std::vector<std::string>{"cannot check", "can check",
                                        "aborted 1: The update feed “https://updates.example.com/feed.xml” is not a "
                                        "local file; this build does not use the network."}));
}

TEST(LocalFeedUpdateService, DeclinesACheckWhileOneRuns) {
    Harness h;
    h.writeFeed("");
    ASSERT_TRUE(h.service->checkInBackground());
    // A second check while one runs is declined and checking stays disabled until the first ends.
    EXPECT_FALSE(h.service->checkForUpdates());
    EXPECT_FALSE(h.service->canCheckForUpdates());
    runUntil(h.queue, [&] { return h.service->canCheckForUpdates(); });
    // The constructor cleared reports, so these are exactly the reports of the one accepted check.
    EXPECT_EQ(h.reports, (std::vector<std::string>{"cannot check", "can check", "none"}));
    EXPECT_TRUE(h.service->checkForUpdates());
}

TEST(LocalFeedUpdateService, DrivesTheAppUpdaterFromCheckToReady) {
    test::ManualMainQueue queue;
    TempFolder folder;
    test::writeFileBytes(folder / "Lumenta-1.5.tar.gz", "data");
    test::writeFileBytes(folder / "feed.xml", "<rss><channel><item><version>1.5</version><enclosure url=\"" +
                                                  fileURL(folder / "Lumenta-1.5.tar.gz").toStdString() +
                                                  "\"/></item></channel></rss>");
    std::optional<Date> stored;
    int quits = 0;
    // AppUpdater builds its service through the factory; the environment lookup returns nothing
    // for every name, so the bundle feed address is used.
    AppUpdater updater(queue, {.makeService = LocalFeedUpdateService::factory(
                                   queue, QStringLiteral("1.4"),
                                   {.read = [&] { return stored; }, .write = [&](Date d) { stored = d; }},
                                   [&] { ++quits; }),
                               .bundleFeedAddress = fileURL(folder / "feed.xml"),
                               .bundleVersion = QStringLiteral("1.4"),
                               .environment = [](const char*) { return std::optional<QString>(); }});
    updater.start(false);
    queue.runUntilIdle();
    EXPECT_TRUE(updater.canCheckForUpdates());
    EXPECT_EQ(updater.status(), AppUpdater::Status::idle(std::nullopt));

    std::vector<AppUpdater::Status> seen;
    QObject::connect(&updater, &AppUpdater::statusChanged, [&] { seen.push_back(updater.status()); });
    ASSERT_TRUE(updater.checkFromUpdateCard());
    // A second request while checking returns false and leaves the status at checking.
    EXPECT_FALSE(updater.checkFromUpdateCard());  // declined while running: still checking
    EXPECT_EQ(updater.status(), AppUpdater::Status::checking());
    runUntil(queue, [&] { return updater.canCheckForUpdates(); });
    // statusChanged fires three times with checking before downloading and ready for 1.5, so equal
    // statuses are still signalled.
    EXPECT_EQ(seen, (std::vector<AppUpdater::Status>{AppUpdater::Status::checking(), AppUpdater::Status::checking(),
                                                     AppUpdater::Status::checking(), AppUpdater::Status::downloading("1.5"),
                                                     AppUpdater::Status::ready("1.5")}));
    EXPECT_TRUE(updater.canCheckForUpdates());
    ASSERT_TRUE(updater.installNow());
    // installNow() returns the install action; calling it quits once.
    updater.installNow()();
    EXPECT_EQ(quits, 1);
}

TEST(LocalFeedUpdateService, KeepsTheLastCheckInTheDefaults) {
    TempFolder folder;
    // A fixed date; reopening SettingsDefaults from the same path after the first scope ends shows
    // the date was written to the file, not only kept in memory.
    const Date date{std::chrono::seconds(1'700'000'000)};
    const QString path = QString::fromStdString((folder / "defaults.ini").string());
    {
        SettingsDefaults defaults(path);
        auto store = LocalFeedUpdateService::LastCheckStore::inDefaults(defaults);
        EXPECT_FALSE(store.read());
        store.write(date);
    }
    SettingsDefaults defaults(path);
    EXPECT_EQ(LocalFeedUpdateService::LastCheckStore::inDefaults(defaults).read(), date);
}

}  // namespace
}  // namespace lumenta
