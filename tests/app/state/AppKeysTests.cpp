// Every key the app writes to its defaults is one the preferences file keeps
// as the app's own when it rewrites a file it could not keep as it was.

#include "LumentaApp/MainWindow/SettingsView.h"
#include "LumentaApp/QtPlatform/LocalFeedUpdateService.h"
#include "LumentaApp/Shell/DockPresence.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/support/Builders.h"

#include <gtest/gtest.h>

namespace lumenta {
namespace {

TEST(AppKeys, EveryKeyTheAppWritesIsItsOwn) {
    for (const bool demo : {false, true}) {
        SCOPED_TRACE(demo);
        test::StoreHarness harness;
        harness.simulated = demo;
        AppStore& store = harness.start();
        store.setDimmingMethod(DimmingMethod::colorTable);
        store.setExcludeDimmingFromScreenshots(true);
        const Display ext = test::find(store.displays(), "ext");
        store.changeMode(test::otherMode(ext), ext);
        store.confirm();
        const Date now = std::chrono::time_point_cast<std::chrono::microseconds>(harness.queue.now());
        LocalFeedUpdateService::LastCheckStore::inDefaults(*harness.defaults).write(now);
        harness.defaults->setValue(QString::fromLatin1(DockPresence::kShowInDockAlwaysKey), true);
        harness.defaults->setValue(QString::fromLatin1(SettingsView::kShowInDockAlwaysKey), true);

        const QStringList keys = harness.defaults->keys();
        EXPECT_GE(keys.size(), 5);
        for (const QString& key : keys) EXPECT_TRUE(Defaults::isAppKey(key)) << key.toStdString();
    }
    EXPECT_FALSE(Defaults::isAppKey(QStringLiteral("futureKey")));
    EXPECT_FALSE(Defaults::isAppKey(QStringLiteral("demo.")));
    EXPECT_FALSE(Defaults::isAppKey(QStringLiteral("")));
}

}  // namespace
}  // namespace lumenta
