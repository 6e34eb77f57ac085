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
        Preferences preferences = rig.store().preferences();
        for (int index = 0; index < count; ++index) {
            DisplayPreset preset{.id = Uuid::random(), .name = "Preset " + std::to_string(index + 1), .createdAt = Date{}};
            for (const char* id : {"built-in", "ext"}) preset.configurations.push_back(configuration(id));
            preferences.presets.push_back(preset);
        }
        rig.store().setPreferences(preferences);
        rig.select(SidebarItem::page(AppPage::presets));
        settleFully();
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
