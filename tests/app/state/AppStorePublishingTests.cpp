/*
 * Tests that AppStore emits its change signals only when a value really changes. Publications
 * attaches a QSignalSpy to each of sixteen listed signals and sums their counts, for checks that
 * nothing at all was published. The tests set each value twice, let time pass with nothing
 * pending, and run a pending change's countdown until confirm, revert or expiry ends it.
 */
#include "LumentaApp/State/AppStore.h"
#include "tests/app/support/StoreHarness.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace lumenta {
namespace {

using test::StoreHarness;

// Every signal the store publishes, each with a spy.
struct Publications {
    explicit Publications(AppStore& store) {
        for (auto signal : {&AppStore::displaysChanged, &AppStore::selectionChanged, &AppStore::preferencesChanged,
                            &AppStore::errorMessageChanged, &AppStore::noticeChanged, &AppStore::pendingSecondsChanged,
                            &AppStore::pendingChanged,
                            &AppStore::hardwareValuesChanged, &AppStore::hardwareBusyChanged,
                            &AppStore::captureBusyChanged, &AppStore::captureDisplayIDChanged,
                            &AppStore::launchAtLoginChanged, &AppStore::eventsChanged, &AppStore::menuDetailIDChanged,
                            &AppStore::dimmingMethodChanged, &AppStore::excludeDimmingFromScreenshotsChanged}) {
            // Spies are held through unique_ptr because QSignalSpy cannot be copied into a vector.
            spies.push_back(std::make_unique<QSignalSpy>(&store, signal));
        }
    }
    int total() const {
        int sum = 0;
        for (const auto& spy : spies) sum += static_cast<int>(spy->count());
        return sum;
    }
    std::vector<std::unique_ptr<QSignalSpy>> spies;
};

// Each case gets a fresh store: the first set must emit once, and setting the same value again
// must leave the count at one. The screenshot exclusion case sets false and still expects one
// emission, so it passes only if the store starts with exclusion on.
TEST(AppStorePublishing, EachValueIsPublishedOnceWhenSetTwice) {
    struct Case {
        const char* name;
        void (AppStore::*signal)();
        std::function<void(AppStore&)> set;
    };
    Preferences named;
    named.displayNames["ext"] = "Desk";
    const AppStore::HardwareValues values{{"ext", {{HardwareControl::contrast, HardwareValue{40, 100}}}}};
    const Case cases[] = {
        {"selection", &AppStore::selectionChanged,
         [](AppStore& s) { s.setSelection(SidebarItem::page(AppPage::settings)); }},
        {"preferences", &AppStore::preferencesChanged, [&](AppStore& s) { s.setPreferences(named); }},
        {"error message", &AppStore::errorMessageChanged, [](AppStore& s) { s.setErrorMessage("It failed."); }},
        {"notice", &AppStore::noticeChanged, [](AppStore& s) { s.setNotice("Found 2 displays."); }},
        {"hardware values", &AppStore::hardwareValuesChanged, [&](AppStore& s) { s.setHardwareValues(values); }},
        {"hardware busy", &AppStore::hardwareBusyChanged, [](AppStore& s) { s.setHardwareBusy(true); }},
        {"capture busy", &AppStore::captureBusyChanged, [](AppStore& s) { s.setCaptureBusy(true); }},
        {"capture display", &AppStore::captureDisplayIDChanged, [](AppStore& s) { s.setCaptureDisplayID("ext"); }},
        {"launch at login", &AppStore::launchAtLoginChanged, [](AppStore& s) { s.setLaunchAtLogin(true); }},
        {"menu detail", &AppStore::menuDetailIDChanged, [](AppStore& s) { s.setMenuDetailID("ext"); }},
        {"dimming method", &AppStore::dimmingMethodChanged,
         [](AppStore& s) { s.setDimmingMethod(DimmingMethod::colorTable); }},
        {"screenshot exclusion", &AppStore::excludeDimmingFromScreenshotsChanged,
         [](AppStore& s) { s.setExcludeDimmingFromScreenshots(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness per case, so no value carries over from an earlier case.
        StoreHarness harness;
        AppStore& store = harness.start();
        QSignalSpy spy(&store, c.signal);
        c.set(store);
        const auto first = spy.count();
        c.set(store);
        EXPECT_EQ(first, 1);
        EXPECT_EQ(spy.count(), 1) << "the same value set again is published again";
    }
}

// Spies are attached only after one second, so startup publications are not counted. Then five
// idle seconds and a refresh that finds nothing new must emit nothing. During a countdown, three
// seconds give three pendingSecondsChanged and no displaysChanged, with strictly falling values;
// an absent value is recorded as -1.
TEST(AppStorePublishing, SecondsAtRestPublishNothingAndACountdownPublishesEachSecondOnce) {
    StoreHarness harness;
    AppStore& store = harness.start();
    harness.advance(1);
    Publications published(store);
    harness.advance(5);
    // Discovery that finds the displays as they were publishes nothing either.
    store.refresh();
    EXPECT_EQ(published.total(), 0);

    const Display display = store.displays().back();
    store.changeMode(test::otherMode(display), display);
    ASSERT_TRUE(store.hasPendingChange());
    QSignalSpy seconds(&store, &AppStore::pendingSecondsChanged);
    QSignalSpy displays(&store, &AppStore::displaysChanged);
    std::vector<int64_t> shown;
    QObject::connect(&store, &AppStore::pendingSecondsChanged, &store,
                     [&] { shown.push_back(store.pendingSeconds().value_or(-1)); });
    harness.advance(3);
    EXPECT_EQ(seconds.count(), 3);
    EXPECT_EQ(displays.count(), 0) << "a countdown second is not a new display list";
    for (size_t i = 1; i < shown.size(); ++i) EXPECT_LT(shown[i], shown[i - 1]);

    // Once kept, ticks are quiet again.
    store.confirm();
    // Made after confirm, so the signals confirm itself emits are not counted.
    Publications after(store);
    harness.advance(5);
    EXPECT_EQ(after.total(), 0);
}

// pendingChanged fires once when the change starts and once when it ends, for a total of two,
// whether it ends by confirm, revert or thirty seconds passing; countdown seconds never add to it.
// The "run out" case then requires hasPendingChange to be false, so thirty seconds must outlast
// the countdown.
TEST(AppStorePublishing, APendingChangeIsPublishedWhenItStartsAndEndsButNotEachSecond) {
    struct Case {
        const char* name;
        std::function<void(StoreHarness&, AppStore&)> end;
    };
    const Case cases[] = {
        {"kept", [](StoreHarness&, AppStore& store) { store.confirm(); }},
        {"reverted", [](StoreHarness&, AppStore& store) { store.revert(); }},
        {"run out", [](StoreHarness& harness, AppStore&) { harness.advance(30); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHarness harness;
        AppStore& store = harness.start();
        QSignalSpy pending(&store, &AppStore::pendingChanged);
        const Display display = store.displays().back();
        store.changeMode(test::otherMode(display), display);
        ASSERT_TRUE(store.hasPendingChange());
        EXPECT_EQ(pending.count(), 1);
        QSignalSpy seconds(&store, &AppStore::pendingSecondsChanged);
        harness.advance(3);
        EXPECT_EQ(seconds.count(), 3);
        EXPECT_EQ(pending.count(), 1) << "a countdown second is no start or end";
        c.end(harness, store);
        ASSERT_FALSE(store.hasPendingChange());
        EXPECT_EQ(pending.count(), 2);
    }
}

}  // namespace
}  // namespace lumenta
