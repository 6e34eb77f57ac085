#pragma once

#include "LumentaApp/MainWindow/MainView.h"
#include "tests/app/support/MainWindowRig.h"
#include "tests/app/support/StoreHarness.h"
#include "tests/support/Builders.h"

#include <QTest>

#include <string>

namespace lumenta::test {

// A main window over two displays whose library holds `count` presets of both.
struct PresetLibraryRig {
    explicit PresetLibraryRig(int count, QSize size = {1040, 760})
        : rig({StoreHarness::builtInDisplay(), StoreHarness::external("ext")}, size) {
        resize(count);
        rig.select(SidebarItem::page(AppPage::presets));
        settleFully();
    }
    // The library cut to its first `count` presets, or grown with new ones
    // ("Preset 21", "Preset 22"… after 20), as the store publishes it.
    void resize(int count) {
        Preferences preferences = rig.store().preferences();
        auto& presets = preferences.presets;
        if (presets.size() > static_cast<size_t>(count)) presets.erase(presets.begin() + count, presets.end());
        for (auto index = static_cast<int>(presets.size()); index < count; ++index) {
            DisplayPreset preset{.id = Uuid::random(), .name = "Preset " + std::to_string(index + 1), .createdAt = Date{}};
            for (const char* id : {"built-in", "ext"}) preset.configurations.push_back(configuration(id));
            presets.push_back(preset);
        }
        rig.store().setPreferences(preferences);
    }
    // A page just shown runs its first layouts and paints to the end.
    void settleFully() {
        for (int round = 0; round < 5; ++round) {
            QTest::qWait(10);
            rig.settle();
        }
    }
    QWidget* page() const { return rig.view->findChild<QWidget*>(QStringLiteral("presets")); }
    QString id(size_t index) { return QString::fromStdString(rig.store().preferences().presets.at(index).id.uuidString()); }

    MainWindowRig rig;
};

}  // namespace lumenta::test
