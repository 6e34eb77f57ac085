#include "LumentaApp/MainWindow/DisplayFileToolsView.h"
#include "tests/app/support/ManualMainQueue.h"
#include "tests/app/support/ScriptedFilePanels.h"
#include "tests/support/TempFolder.h"

#include <QPushButton>
#include <QTest>

#include <fstream>
#include <gtest/gtest.h>

namespace lumenta {
namespace {

struct ToolsRig {
    ToolsRig() {
        view = std::make_unique<DisplayFileToolsView>(queue, panels);
        view->resize(800, 800);
        view->show();
    }
    std::filesystem::path write(const std::string& name, const std::string& bytes) {
        const auto path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Runs the queue until both inspectors have their results (the reads run on worker threads).
    bool settle() {
        for (int round = 0; round < 500 && (view->loadingEDID() || view->loadingLUT()); ++round) {
            queue.runUntilIdle();
            QTest::qWait(5);
        }
        return !view->loadingEDID() && !view->loadingLUT();
    }
    QPushButton* button(const char* name) { return view->findChild<QPushButton*>(name); }

    test::ManualMainQueue queue;
    test::TempFolder folder;
    std::shared_ptr<test::ScriptedFilePanels> panels = std::make_shared<test::ScriptedFilePanels>();
    std::unique_ptr<DisplayFileToolsView> view;
};

const std::string kCube = "LUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";

TEST(FileToolsPage, BothInspectorsReadAtOnce) {
    ToolsRig rig;
    rig.panels->willAnswer(rig.write("short.bin", std::string(10, '\0')));
    rig.panels->willAnswer(rig.write("identity.cube", kCube));
    rig.view->importEDID();
    rig.view->importLUT();
    ASSERT_EQ(rig.panels->answerAll(), 2);
    EXPECT_TRUE(rig.view->loadingEDID());
    EXPECT_TRUE(rig.view->loadingLUT());
    EXPECT_FALSE(rig.button("openEDID")->isEnabled());
    EXPECT_FALSE(rig.button("openLUT")->isEnabled());

    ASSERT_TRUE(rig.settle());
    EXPECT_TRUE(rig.view->lut().has_value());
    EXPECT_FALSE(rig.view->lutError().has_value());
    ASSERT_TRUE(rig.view->edidError().has_value());
    EXPECT_TRUE(rig.view->edidError()->starts_with("Could not read short.bin: ")) << *rig.view->edidError();
    EXPECT_TRUE(rig.button("openEDID")->isEnabled());
    EXPECT_TRUE(rig.button("openLUT")->isEnabled());
    // The failure line shows its warning symbol; the inspector that read its file shows no line.
    auto* edidLine = rig.view->findChild<QWidget*>("edidError");
    ASSERT_NE(edidLine, nullptr);
    auto* icon = edidLine->parentWidget()->findChild<QWidget*>("failureIcon");
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_TRUE(edidLine->isVisible());
    EXPECT_FALSE(rig.view->findChild<QWidget*>("lutError")->isVisible());
}

TEST(FileToolsPage, ACancelledPanelKeepsResultErrorAndFile) {
    ToolsRig rig;
    rig.panels->willAnswer(rig.write("identity.cube", kCube));
    rig.panels->willAnswer(rig.folder.path());  // a directory
    rig.view->importLUT();
    rig.view->importEDID();
    rig.panels->answerAll();
    ASSERT_TRUE(rig.settle());
    ASSERT_TRUE(rig.view->lut().has_value());
    ASSERT_TRUE(rig.view->edidError().has_value());
    EXPECT_TRUE(rig.view->edidError()->ends_with("Choose a regular file.")) << *rig.view->edidError();
    const CubeLUT lut = *rig.view->lut();
    const std::string error = *rig.view->edidError();

    rig.view->importLUT();
    rig.view->importEDID();
    EXPECT_EQ(rig.panels->answerAll(), 2);  // both cancelled: the script is used up
    EXPECT_FALSE(rig.view->loadingLUT());
    EXPECT_FALSE(rig.view->loadingEDID());
    ASSERT_TRUE(rig.view->lut().has_value());
    EXPECT_EQ(rig.view->lut()->samples, lut.samples);
    EXPECT_EQ(rig.view->edidError(), error);
}

}  // namespace
}  // namespace lumenta
