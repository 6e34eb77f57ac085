// One running copy per data folder: the lock, the socket and its one request.
// The launch that asks runs on a thread of its own, as it would in its own
// process, while the main thread serves.

#include "LumentaApp/Shell/SingleInstance.h"
#include "tests/support/TempFolder.h"

#include <QLocalSocket>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include <future>

#include <sys/stat.h>

namespace lumenta {
namespace {

namespace fs = std::filesystem;
using Outcome = SingleInstance::Outcome;
using ::testing::HasSubstr;
using namespace std::chrono_literals;

class SingleInstanceTest : public ::testing::Test {
protected:
    QString sockets() const { return QString::fromStdString(home_.path().string()); }
    fs::path library(const std::string& name = "Lumenta") const { return home_ / name; }

    // A launch over the folder on another thread; the main thread serves meanwhile.
    Outcome launch(const fs::path& folder, std::chrono::milliseconds patience = 10s) {
        auto outcome = std::async(std::launch::async, [&] {
            SingleInstance other(folder, sockets());
            return other.start([] { return true; }, patience);
        });
        while (outcome.wait_for(0s) != std::future_status::ready) QTest::qWait(10);
        return outcome.get();
    }

    // The raw bytes a client sends, and what comes back before the connection ends.
    QByteArray exchange(const fs::path& folder, const QByteArray& request) {
        auto reply = std::async(std::launch::async, [&] {
            QLocalSocket socket;
            socket.connectToServer(SingleInstance::socketPath(folder, sockets()));
            if (!socket.waitForConnected(5000)) return QByteArray("(no connection)");
            socket.write(request);
            socket.waitForBytesWritten(5000);
            QByteArray bytes;
            while (socket.state() == QLocalSocket::ConnectedState && socket.waitForReadyRead(5000)) bytes += socket.readAll();
            return bytes + socket.readAll();
        });
        while (reply.wait_for(0s) != std::future_status::ready) QTest::qWait(10);
        return reply.get();
    }

    test::TempFolder home_;
};

TEST_F(SingleInstanceTest, ASecondLaunchOverTheSameFolderShowsTheFirstAndFoldersApartStayApart) {
    SingleInstance first(library(), sockets());
    int shown = 0;
    ASSERT_EQ(first.start([&] { return ++shown > 0; }), Outcome::running);
    EXPECT_EQ(launch(library()), Outcome::shownElsewhere);
    EXPECT_EQ(shown, 1);
    // The same folder spelt another way is the same folder.
    EXPECT_EQ(launch(home_.path() / "." / "Lumenta"), Outcome::shownElsewhere);
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(launch(library("Lumenta-Demo")), Outcome::running);
    EXPECT_EQ(shown, 2);
}

TEST_F(SingleInstanceTest, AWindowThatCannotBeShownIsSaidSo) {
    SingleInstance first(library(), sockets());
    ASSERT_EQ(first.start([] { return false; }), Outcome::running);
    EXPECT_EQ(launch(library()), Outcome::runningElsewhere);
}

TEST_F(SingleInstanceTest, ACopyThatStoppedServingHoldsTheFolderUntilItEnds) {
    auto first = std::make_unique<SingleInstance>(library(), sockets());
    ASSERT_EQ(first->start([] { return true; }), Outcome::running);
    // Quitting: it no longer answers, and a launch waits for it in vain.
    first->stopServing();
    EXPECT_EQ(launch(library(), 300ms), Outcome::unanswered);
    // Gone (as a killed copy is: the kernel drops its lock; its socket file stays).
    first.reset();
    EXPECT_EQ(launch(library()), Outcome::running);
}

TEST_F(SingleInstanceTest, ADeadCopysSocketFileDoesNotStopTheNextOne) {
    const QString path = SingleInstance::socketPath(library(), sockets());
    test::writeFileBytes(path.toStdString(), "left by a killed copy");
    SingleInstance next(library(), sockets());
    ASSERT_EQ(next.start([] { return true; }), Outcome::running);
    EXPECT_EQ(launch(library()), Outcome::shownElsewhere);
}

TEST_F(SingleInstanceTest, TheSocketServesOnlyItsOneRequestAndOnlyToItsUser) {
    SingleInstance first(library(), sockets());
    int shown = 0;
    ASSERT_EQ(first.start([&] { return ++shown > 0; }), Outcome::running);
    struct stat info {};
    ASSERT_EQ(::stat(SingleInstance::socketPath(library(), sockets()).toLocal8Bit().constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u) << "only its user may connect";

    const struct {
        QByteArray request;
        QByteArray answer;
    } cases[] = {
        {"show\n", "shown\n"},
        {"show", ""},
        {"show\nshow\n", ""},
        {"quit\n", ""},
        {"SHOW\n", ""},
        {QByteArray(4096, 's'), ""},
    };
    for (const auto& c : cases) {
        shown = 0;
        EXPECT_EQ(exchange(library(), c.request), c.answer) << c.request.left(16).toStdString();
        EXPECT_EQ(shown, c.answer.isEmpty() ? 0 : 1) << c.request.left(16).toStdString();
    }
}

// A lock file the app cannot open, in each way a launch may meet one: the copy
// runs, says which file it could not lock, and still keeps a second launch out
// and shows itself to it; so does a copy that could lock nothing at all.
TEST_F(SingleInstanceTest, ALockFileThatCannotBeOpenedIsSaidAndStillKeepsOneCopy) {
    const struct {
        const char* what;
        std::function<void(const fs::path& lock)> make;
        const char* why;
    } cases[] = {
        {"a folder", [](const fs::path& lock) { fs::create_directories(lock / "inside"); }, "Is a directory"},
        {"a link to a file",
         [](const fs::path& lock) {
             test::writeFileBytes(lock.parent_path() / "elsewhere", "");
             fs::create_symlink(lock.parent_path() / "elsewhere", lock);
         },
         "it is a symbolic link"},
        {"a dangling link",
         [](const fs::path& lock) { fs::create_symlink(lock.parent_path() / "nowhere", lock); }, "it is a symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = library(std::string("Lumenta ") + c.what);
        fs::create_directories(folder);
        const fs::path lock = folder / SingleInstance::kLockFileName;
        c.make(lock);
        SingleInstance first(folder, sockets());
        int shown = 0;
        ASSERT_EQ(first.start([&] { return ++shown > 0; }), Outcome::running);
        EXPECT_THAT(first.warning().toStdString(), HasSubstr(lock.string() + " (" + c.why + ")"));
        EXPECT_EQ(launch(folder), Outcome::shownElsewhere);
        EXPECT_EQ(shown, 1);
        // What was there is left as it was.
        EXPECT_TRUE(fs::is_symlink(lock) || fs::is_directory(lock));
    }

    // No lock anywhere (the socket's folder unusable too): unguarded, and said so.
    const fs::path folder = library();
    fs::create_directories(folder / SingleInstance::kLockFileName);
    test::writeFileBytes(home_ / "not a folder", "");
    SingleInstance alone(folder, sockets() + QStringLiteral("/not a folder"));
    EXPECT_EQ(alone.start([] { return true; }), Outcome::unguarded);
    EXPECT_THAT(alone.warning().toStdString(), HasSubstr("runs unguarded"));
}

// The data folder removed and made again under a running copy: the new folder
// has a lock file nobody holds, yet a launch finds the running copy.
TEST_F(SingleInstanceTest, AFolderMadeAgainUnderARunningCopyStillKeepsOneCopy) {
    auto first = std::make_unique<SingleInstance>(library(), sockets());
    int shown = 0;
    ASSERT_EQ(first->start([&] { return ++shown > 0; }), Outcome::running);
    EXPECT_TRUE(first->warning().isEmpty());
    fs::remove_all(library());
    fs::create_directories(library());
    EXPECT_EQ(launch(library()), Outcome::shownElsewhere);
    EXPECT_EQ(shown, 1);
    // The launch that handed over kept no lock: once the first copy is gone,
    // the next launch runs.
    first.reset();
    EXPECT_EQ(launch(library()), Outcome::running);
}

}  // namespace
}  // namespace lumenta
