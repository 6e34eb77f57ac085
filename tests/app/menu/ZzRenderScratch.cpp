/*
 * Renders the menu panel in the light and dark palettes and saves a PNG of it after each step of
 * one scripted session. The session has three displays, with one of them disconnected and the
 * change confirmed. It opens the list, clicks the footer's open button, tabs, opens the off
 * display's detail, turns that display on, and confirms. It then opens the long-named display's
 * detail and tabs again. The test makes no assertions and only writes files.
 */
#include "LumentaApp/Menu/MenuDisplayDetail.h"
#include "LumentaApp/Menu/MenuDisplayRow.h"
#include "LumentaApp/Menu/MenuFooter.h"
#include "LumentaApp/Kit/ItemButton.h"
#include "tests/app/kit/KitPalettes.h"
#include "tests/app/menu/MenuPanelRig.h"
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
namespace lumenta {
namespace {
// Posted events are flushed before resizing, so the size hint reflects the latest state, and again
// afterwards, so the resize has been handled before the grab.
void save(test::PanelRig& rig, const QString& name) {
    QCoreApplication::sendPostedEvents();
    rig.panel->resize(rig.panel->sizeHint());
    QCoreApplication::sendPostedEvents();
    // The file is named after the step and the palette tone, and written under /tmp/panel-shots.
    rig.panel->grab().save("/tmp/panel-shots/" + name + ".png");
}
TEST(ZzRender, Panel) {
    for (const bool dark : {false, true}) {
        const QString tone = dark ? "dark" : "light";
        Display longName = test::StoreHarness::external("ext");
        longName.name = "ASUS ProArt Wing floor Conference Room fifth Graffiti";
        test::PanelRig rig({test::StoreHarness::builtInDisplay(), longName, test::StoreHarness::external("other")});
        rig.panel->setPalette(dark ? test::darkPalette() : test::lightPalette());
        // The disconnect is confirmed, so "other" starts off with no pending countdown.
        rig.store().disconnect(rig.display("other"));
        rig.store().confirm();
        rig.panel->show(); rig.panel->activateWindow(); QApplication::setActiveWindow(rig.panel.get());
        save(rig, "list-opened-" + tone);
        QTest::mouseClick(rig.panel->footer()->openButton(), Qt::LeftButton);
        save(rig, "list-clicked-" + tone);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        save(rig, "list-tab-" + tone);
        rig.panel->navigate("other", false);
        save(rig, "detail-off-" + tone);
        QTest::mouseClick(rig.panel->detail()->findChild<QAbstractButton*>("power"), Qt::LeftButton);
        save(rig, "detail-turnon-pending-" + tone);
        rig.store().confirm();
        save(rig, "detail-turnon-kept-" + tone);
        rig.panel->navigate("ext", false);
        // The focus widget can be null here, so the key goes to the panel instead.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : rig.panel.get(), Qt::Key_Tab);
        save(rig, "detail-ext-tab-" + tone);
    }
}
}
}
