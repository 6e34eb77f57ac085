// One running copy per data folder: the lock, the socket and its one request.
// The launch that asks runs on a thread of its own, as it would in its own
// process, while the main thread serves.

#include "LumentaApp/Shell/SingleInstance.h"
#include "tests/support/TempFolder.h"

#include <QLocalSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <future>

#include <sys/stat.h>

namespace lumenta {
namespace {

namespace fs = std::filesystem;
using Outcome = SingleInstance::Outcome;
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

}  // namespace
}  // namespace lumenta
