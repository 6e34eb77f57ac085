#include "LumentaApp/MainWindow/DisplayFileToolsView.h"
#include "LumentaApp/MainWindow/FactValueLabel.h"
#include "tests/app/support/ManualMainQueue.h"
#include "tests/app/support/ScriptedFilePanels.h"
#include "tests/support/TempFolder.h"

#include <QLabel>
#include <QLineEdit>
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

// A base block with neither a name nor a serial nor an image size, and no
// detailed timings: manufacturer ABC, product 0x1234, week 10 of 2020, EDID 1.4.
std::string bareEDID() {
    std::string bytes(128, '\0');
    const unsigned char fixed[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x04, 0x43, 0x34, 0x12};
    std::copy(std::begin(fixed), std::end(fixed), bytes.begin());
    bytes[16] = 10;
    bytes[17] = 30;
    bytes[18] = 1;
    bytes[19] = 4;
    bytes[20] = static_cast<char>(0x80);  // digital
    for (int slot = 0; slot < 4; ++slot) bytes[54 + 18 * slot + 3] = 0x10;  // dummy descriptors
    unsigned sum = 0;
    for (int i = 0; i < 127; ++i) sum += static_cast<unsigned char>(bytes[i]);
    bytes[127] = static_cast<char>((256 - sum % 256) % 256);
    return bytes;
}

QString factValue(DisplayFileToolsView& view, const char* name) {
    auto* fact = view.findChild<FactValueLabel*>(name);
    return fact ? fact->value() : QStringLiteral("(no row)");
}

TEST(FileToolsPage, AnEDIDWithoutOptionalFactsSaysSoOrLeavesTheRowOut) {
    ToolsRig rig;
    rig.panels->willAnswer(rig.write("bare.bin", bareEDID()));
    rig.view->importEDID();
    rig.panels->answerAll();
    ASSERT_TRUE(rig.settle());
    ASSERT_TRUE(rig.view->edid().has_value()) << rig.view->edidError().value_or("");
    EXPECT_EQ(factValue(*rig.view, "File"), "bare.bin");
    EXPECT_EQ(factValue(*rig.view, "Display"), "Not provided");
    EXPECT_EQ(factValue(*rig.view, "Numeric serial"), "Not provided");
    EXPECT_EQ(factValue(*rig.view, "Manufacturer"), "ABC");
    EXPECT_EQ(factValue(*rig.view, "Product code"), "0x1234");
    EXPECT_EQ(factValue(*rig.view, "Manufacture year"), "2020");
    EXPECT_EQ(factValue(*rig.view, "Manufacture week"), "10");
    EXPECT_EQ(factValue(*rig.view, "EDID version"), "1.4");
    EXPECT_EQ(factValue(*rig.view, "Input"), "Digital");
    EXPECT_EQ(factValue(*rig.view, "Validated blocks"), "1");
    // Facts the file does not give have no row at all.
    EXPECT_EQ(rig.view->findChild<FactValueLabel*>("Text serial"), nullptr);
    EXPECT_EQ(rig.view->findChild<FactValueLabel*>("Reported image size"), nullptr);
    auto* noTimings = rig.view->findChild<QLabel*>("noTimings");
    ASSERT_NE(noTimings, nullptr);
    EXPECT_EQ(noTimings->text(), "No valid detailed timings in the base block.");
    EXPECT_FALSE(rig.view->findChild<QWidget*>("edidError")->isVisible());
}

TEST(FileToolsPage, ACubeFileThatIsNotUTF8IsRefused) {
    ToolsRig rig;
    rig.panels->willAnswer(rig.write("latin1.cube", "TITLE \"caf\xE9\"\n" + kCube));
    rig.view->importLUT();
    rig.panels->answerAll();
    ASSERT_TRUE(rig.settle());
    EXPECT_FALSE(rig.view->lut().has_value());
    EXPECT_EQ(rig.view->lutError(), "Could not read latin1.cube: Expected UTF-8 text.");
    EXPECT_TRUE(rig.view->findChild<QWidget*>("lutError")->isVisible());
    EXPECT_FALSE(rig.view->findChild<QWidget*>("sampleHint")->isVisible());
}

TEST(FileToolsPage, TheSamplerHintsUntilEveryChannelIsANumber) {
    ToolsRig rig;
    rig.panels->willAnswer(rig.write("identity.cube", kCube));
    rig.view->importLUT();
    rig.panels->answerAll();
    ASSERT_TRUE(rig.settle());
    auto* hint = rig.view->findChild<QLabel*>("sampleHint");
    auto* red = rig.view->findChild<QLineEdit*>("red");
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(hint->text(), "Enter a finite number in each channel, such as 0.5.");
    // The default 0.5 in every channel samples at once.
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(factValue(*rig.view, "outputRGB"), "0.5, 0.5, 0.5");
    for (const char* text : {"", "0,5", "half", " 0.5"}) {
        red->setText(QString::fromUtf8(text));
        EXPECT_TRUE(hint->isVisible()) << text;
        EXPECT_FALSE(rig.view->findChild<FactValueLabel*>("outputRGB")->isVisible()) << text;
    }
    red->setText(QStringLiteral("1"));
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(factValue(*rig.view, "outputRGB"), "1, 0.5, 0.5");
}

}  // namespace
}  // namespace lumenta
