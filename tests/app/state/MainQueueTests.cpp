#include "LumentaApp/State/MainQueue.h"
#include "tests/app/support/ManualMainQueue.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace lumenta {
namespace {

TEST(QtMainQueue, RunsPostedWorkLaterOnTheMainThreadAndDropsItWithItsContext) {
    QtMainQueue queue;
    auto context = std::make_unique<QObject>();
    std::vector<int> ran;
    queue.post(context.get(), [&] { ran.push_back(1); });
    EXPECT_TRUE(ran.empty());  // never inside the call

    std::thread worker([&] { queue.post(context.get(), [&] { ran.push_back(2); }); });
    worker.join();
    QTRY_COMPARE(ran.size(), size_t{2});
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));

    auto gone = std::make_unique<QObject>();
    bool ranForGone = false;
    queue.post(gone.get(), [&] { ranForGone = true; });
    gone.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(ranForGone);
}

TEST(QtMainQueue, TimersFireUntilCancelled) {
    QtMainQueue queue;
    QObject context;
    bool once = false;
    queue.after(0.01, &context, [&] { once = true; });
    Cancellable cancelled = queue.after(0.01, &context, [] { FAIL() << "a cancelled task ran"; });
    cancelled.cancel();
    std::atomic<int> ticks = 0;
    Cancellable repeating = queue.every(0.01, &context, [&] { ++ticks; });
    QTRY_VERIFY(once && ticks >= 2);
    repeating.cancel();
    QTest::qWait(30);
    const int after = ticks;
    QTest::qWait(50);
    EXPECT_EQ(ticks, after);
}

TEST(ManualMainQueue, RunsTasksAtTheirDueTimesInOrder) {
    test::ManualMainQueue queue;
    QObject context;
    std::vector<std::string> ran;
    queue.every(1.0, &context, [&] { ran.push_back("tick"); });
    queue.after(2.5, &context, [&] { ran.push_back("after"); });
    queue.post(&context, [&] { ran.push_back("post"); });
    queue.runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::string>{"post"}));
    queue.advance(3.0);
    EXPECT_EQ(ran, (std::vector<std::string>{"post", "tick", "tick", "after", "tick"}));
}

}  // namespace
}  // namespace lumenta
