/*
 * Exercises the app's service pieces on their own, each through a test double instead of the full
 * store. The pieces are the defaults stores, with their typed reads and change signal, the
 * scheduler that defers work onto the main queue, the watcher that turns bursts of display
 * callbacks into one screen-change notice, and the bounded event-loop slice that waits use to
 * settle. Time on a ManualMainQueue moves only when a test calls runUntilIdle, advance or stall,
 * so every delay below is hit exactly.
 */
#include "DisplayMac/Backend/MainLoopSlice.h"
#include "LumentaApp/State/EventLoopSlice.h"
#include "LumentaApp/State/MainQueueScheduler.h"
#include "LumentaApp/State/MemoryDefaults.h"
#include "LumentaApp/State/ScreenChangeWatcher.h"
#include "LumentaApp/State/SettingsDefaults.h"
#include "tests/app/support/ManualMainQueue.h"
#include "tests/app/support/SimulatedDesk.h"
#include "tests/support/TempFolder.h"

#include <QCoreApplication>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace lumenta {
namespace {

using ::testing::ElementsAre;

// ---- defaults ----

TEST(Defaults, TheDemoPrefix) {
    // Only a true demo flag adds the prefix, so one base name maps to two separate stored keys.
    EXPECT_EQ(Defaults::appKey("dimmingMethod", true), "demo.dimmingMethod");
    EXPECT_EQ(Defaults::appKey("dimmingMethod", false), "dimmingMethod");
}

// One instance writes and a fresh instance on the same path reads, so each value must survive the
// file round trip with its type.
TEST(Defaults, AnIniFileKeepsTypedValuesAcrossInstancesAndTellsEveryWrite) {
    test::TempFolder folder;
    const QString path = QString::fromStdString((folder / "Lumenta/Lumenta.ini").string());
    {
        SettingsDefaults defaults(path);
        QStringList changed;
        // The connection uses defaults as its context, so it goes away when the block closes.
        QObject::connect(&defaults, &Defaults::changed, &defaults, [&](const QString& key) { changed << key; });
        defaults.setValue("demo.dimmingMethod", "colorTable");
        defaults.setValue("excludeDimmingFromScreenshots", false);
        defaults.setValue("moreSpace", QByteArray("{\"a\" : 1}"));
        defaults.setValue("gone", 1);
        defaults.remove("gone");
        // remove reports its key like a write does, which is why "gone" appears twice.
        EXPECT_EQ(changed, QStringList({"demo.dimmingMethod", "excludeDimmingFromScreenshots", "moreSpace", "gone", "gone"}));
    }
    // Opened only after the writing instance was destroyed at the closing brace.
    const SettingsDefaults reopened(path);
    EXPECT_EQ(reopened.text("demo.dimmingMethod"), "colorTable");
    EXPECT_EQ(reopened.boolean("excludeDimmingFromScreenshots"), false);
    EXPECT_EQ(reopened.data("moreSpace"), QByteArray("{\"a\" : 1}"));
    EXPECT_FALSE(reopened.contains("gone"));
    // A missing key reads as nullopt, not as an empty string.
    EXPECT_EQ(reopened.text("missing"), std::nullopt);
    // The Lumenta subfolder did not exist in the fresh temp folder, so it was created by the
    // write.
    EXPECT_TRUE(std::filesystem::exists(folder / "Lumenta/Lumenta.ini"));
}

// Each typed read returns nullopt when the stored value has another type: a number is not text,
// and a string is neither a boolean nor data.
TEST(Defaults, TypedReadsRefuseOtherTypes) {
    MemoryDefaults defaults;
    defaults.setValue("number", 3);
    defaults.setValue("word", "yes");
    EXPECT_EQ(defaults.text("number"), std::nullopt);
    EXPECT_EQ(defaults.boolean("word"), std::nullopt);
    EXPECT_EQ(defaults.data("word"), std::nullopt);
}

TEST(Defaults, TheDefaultFileLivesUnderTheConfigFolder) {
    // Only the tail is checked, because the config folder in front of it depends on the platform.
    EXPECT_TRUE(SettingsDefaults::defaultPath().endsWith("/Lumenta/Lumenta.ini"));
}

// ---- the main thread's queue for the display layer ----

TEST(MainQueueScheduler, RunsTasksOnTheQueueAtTheirTimeAndNotAfterItIsGone) {
    test::ManualMainQueue queue;
    std::vector<std::string> ran;
    auto scheduler = std::make_unique<MainQueueScheduler>(queue);
    scheduler->runAfter(std::chrono::milliseconds(250), [&] { ran.push_back("late"); });
    scheduler->runAfter(std::chrono::milliseconds(0), [&] { ran.push_back("now"); });
    // Even a zero delay is posted to the queue and not run synchronously inside runAfter.
    EXPECT_TRUE(ran.empty()) << "never inside the call";
    queue.runUntilIdle();
    EXPECT_THAT(ran, ElementsAre("now"));
    // advance takes seconds, so 0.25 reaches the 250 ms task exactly.
    queue.advance(0.25);
    EXPECT_THAT(ran, ElementsAre("now", "late"));

    scheduler->runAfter(std::chrono::milliseconds(10), [&] { ran.push_back("dropped"); });
    // Destroying the scheduler cancels the 10 ms task before it is due, so a full second later
    // only two entries exist.
    scheduler.reset();
    queue.advance(1);
    EXPECT_EQ(ran.size(), 2u);
}

// ---- screen changes ----

TEST(ScreenChangeWatcher, OneNoticePerBurstOfCallbacksNeverInsideThem) {
    test::SimulatedDesk desk("desk.json");
    test::ManualMainQueue queue;
    SystemEvents events;
    int notices = 0;
    QObject::connect(&events, &SystemEvents::screenParametersChanged, &events, [&] { ++notices; });
    auto watcher = std::make_unique<ScreenChangeWatcher>(desk.platform.windowServer, queue, events);
    ASSERT_TRUE(watcher->isRegistered());

    desk.mac->commit({{3, "origin", Json{{"x", -1920}, {"y", 100}}}}, true);
    // Both commits land before the queue runs, so they form one burst.
    desk.mac->commit({{2, "origin", Json{{"x", 1512}, {"y", 50}}}}, true);
    // The notice is posted, never sent from within the window-server callback.
    EXPECT_EQ(notices, 0);
    queue.runUntilIdle();
    EXPECT_EQ(notices, 1);

    // After the queue drained, a new commit starts a new burst and gives a second notice.
    desk.mac->commit({{3, "origin", Json{{"x", -1920}, {"y", 0}}}}, true);
    queue.runUntilIdle();
    EXPECT_EQ(notices, 2);

    desk.mac->commit({{3, "origin", Json{{"x", -1920}, {"y", 10}}}}, true);
    // A notice may already be posted for the commit above, but the watcher is destroyed before the
    // queue runs, and that notice must not arrive either.
    watcher.reset();
    desk.mac->commit({{3, "origin", Json{{"x", -1920}, {"y", 20}}}}, true);
    queue.runUntilIdle();
    EXPECT_EQ(notices, 2) << "nothing after the watcher is gone";
}

// ---- the settling step of waits ----

TEST(EventLoopSlice, ProcessesQueuedEventsButNoUserInput) {
    int ran = 0;
    QTimer::singleShot(0, [&] { ++ran; });
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ++ran; }, Qt::QueuedConnection);
    // One slice must run both the zero-delay timer and the queued call.
    runEventLoopSlice(kSettlingStep);
    EXPECT_EQ(ran, 2);
    // Nothing to do: the step still returns (after its own timer).
    runEventLoopSlice(0.001);
    // Zero, negative and NaN durations must still return.
    for (const double odd : {0.0, -1.0, std::nan("")}) runEventLoopSlice(odd);
    // The same slice, wrapped as the callable the display layer takes.
    const MainLoopSlice slice = eventLoopSlice();
    slice(0.001);
}

TEST(EventLoopSlice, AQuitDuringAChangeDoesNotCutItsWaitsShort) {
    // A quit signal arrives while a change waits for the system to settle: the
    // wait still lasts its time, with events processed, so the change is not
    // reported failed while the system completes it.
    bool settledWithinTheStep = false;
    QTimer::singleShot(0, [&] {
        // The quit is requested before the inner slice begins, while the outer exec is still
        // running.
        QCoreApplication::quit();
        bool settled = false;
        // The expectation below holds only if kSettlingStep lasts longer than these 5 ms.
        QTimer::singleShot(5, [&] { settled = true; });
        runEventLoopSlice(kSettlingStep);
        settledWithinTheStep = settled;
    });
    // exec returns once the lambda has finished and the quit takes effect.
    QCoreApplication::exec();
    EXPECT_TRUE(settledWithinTheStep);
}

}  // namespace
}  // namespace lumenta
