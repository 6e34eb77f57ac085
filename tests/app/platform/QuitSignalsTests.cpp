#include "LumentaApp/QtPlatform/QuitSignals.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace lumenta {
namespace {

volatile sig_atomic_t earlierHandlerRan = 0;
extern "C" void earlierHandler(int) { earlierHandlerRan = 1; }

TEST(QuitSignals, TermIntAndHupAskTheMainLoopToQuit) {
    // Whatever handled the signals before comes back afterwards.
    struct sigaction mine {}, saved[3];
    mine.sa_handler = earlierHandler;
    sigemptyset(&mine.sa_mask);
    const int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};
    for (int i = 0; i < 3; ++i) sigaction(kQuitSignals[i], &mine, &saved[i]);

    {
        std::vector<int> quits;
        QuitSignals quit([&](int signal) { quits.push_back(signal); });
        ASSERT_TRUE(quit.isInstalled());
        EXPECT_FALSE(QuitSignals([](int) {}).isInstalled());  // one owner at a time

        for (size_t i = 0; i < 3; ++i) {
            ASSERT_EQ(std::raise(kQuitSignals[i]), 0);
            EXPECT_EQ(quits.size(), i);  // never inside the handler
            QTRY_COMPARE(quits.size(), i + 1);
            EXPECT_EQ(quits.back(), kQuitSignals[i]);
        }
        EXPECT_EQ(earlierHandlerRan, 0);
    }

    ASSERT_EQ(std::raise(SIGHUP), 0);
    EXPECT_EQ(earlierHandlerRan, 1);
    for (int i = 0; i < 3; ++i) sigaction(kQuitSignals[i], &saved[i], nullptr);
}

TEST(QuitSignals, ASignalCaughtBeforeAnyInstanceWaitsForOne) {
    // As at the very start of the app, before any Qt object: the process lives on.
    QuitSignals::catchEarly();
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGHUP), 0);
    EXPECT_TRUE(QuitSignals::waitForSignal(0));

    std::vector<int> quits;
    QuitSignals quit([&](int signal) { quits.push_back(signal); });
    ASSERT_TRUE(quit.isInstalled());
    quit.deliverPending();
    EXPECT_EQ(quits, (std::vector<int>{SIGTERM, SIGHUP}));
    EXPECT_FALSE(QuitSignals::waitForSignal(0));
}

TEST(QuitSignals, TheDefaultQuitsTheRunningLoop) {
    QuitSignals quit;
    ASSERT_TRUE(quit.isInstalled());
    bool quitAsked = false;
    const auto connection = QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { quitAsked = true; });
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    // A guard so a broken handler fails the test instead of hanging it.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(60'000);
    // The app's own loop runs here and returns once the signal has made it quit.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_TRUE(quitAsked);
    QObject::disconnect(connection);
}

}  // namespace
}  // namespace lumenta
