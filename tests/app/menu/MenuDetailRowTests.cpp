// The rows of a display's page in the panel: a control sits at the size of
// the title beside it, whatever the desktop's font and style.
#include "LumentaApp/Kit/MenuPicker.h"
#include "LumentaApp/Menu/MenuDisplayDetail.h"
#include "tests/app/menu/MenuPanelRig.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <memory>

namespace lumenta {
namespace {

using test::PanelRig;
using test::StoreHarness;

// Puts the application's style and font back as they were.
class DesktopLook : public ::testing::Test {
protected:
    ~DesktopLook() override {
        QApplication::setStyle(QStyleFactory::create(style_));
        QApplication::setFont(font_);
    }

private:
    QString style_ = QApplication::style()->name();
    QFont font_ = QApplication::font();
};

TEST_F(DesktopLook, ThePanelsMirrorPickerShowsItsEntryAtItsTitlesSize) {
    QFont desktop(QStringLiteral("DejaVu Sans"));
    desktop.setPointSize(11);
    for (const char* style : {"Windows", "Fusion"}) {
        SCOPED_TRACE(style);
        QStyle* made = QStyleFactory::create(QString::fromLatin1(style));
        ASSERT_NE(made, nullptr);
        QApplication::setStyle(made);
        QApplication::setFont(desktop);
        PanelRig rig({StoreHarness::builtInDisplay(), StoreHarness::external("ext"), StoreHarness::external("other")});
        rig.panel->navigate("ext", false);
        rig.panel->show();
        QApplication::processEvents();
        auto* picker = rig.panel->detail()->findChild<MenuPicker*>(QStringLiteral("mirror"));
        ASSERT_NE(picker, nullptr);
        ASSERT_EQ(picker->titleLabels().size(), 1);
        auto* title = qobject_cast<QLabel*>(picker->titleLabels().front());
        ASSERT_NE(title, nullptr);
        ASSERT_EQ(title->text(), "Mirror");
        const QFontInfo entry(picker->font());
        const QFontInfo beside(title->font());
        EXPECT_EQ(entry.pixelSize(), beside.pixelSize());
        EXPECT_EQ(entry.family(), beside.family());
        EXPECT_EQ(entry.weight(), beside.weight());
    }
}

}  // namespace
}  // namespace lumenta
