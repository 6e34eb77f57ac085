#include "LumentaApp/QtPlatform/QtFilePanels.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lumenta {
namespace {

// The one file dialog open now.
QFileDialog* openDialog() {
    QApplication::processEvents();
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

// A panel starts in the folder of the last file chosen, else in the home
// folder, never in the working folder; each kind keeps its filter.
TEST(QtFilePanels, PanelsStartInTheLastFolderUsedElseHome) {
    QTemporaryDir working, chosen;
    ASSERT_TRUE(working.isValid() && chosen.isValid());
    const QString previous = QDir::currentPath();
    QDir::setCurrent(working.path());
    QFile file(chosen.filePath("monitor.bin"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QtFilePanels panels;
    std::optional<std::filesystem::path> answer;
    panels.openFile(FilePanels::Kind::any, [&](auto picked) { answer = picked; });
    QFileDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(QDir::homePath()).canonicalPath());
    EXPECT_EQ(dialog->nameFilters(), QStringList{"All files (*)"});
    // Typed into the name field, as a person would.
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(QFileInfo(file).absoluteFilePath());
    static_cast<QDialog*>(dialog)->accept();  // as the Open button does
    ASSERT_TRUE(answer);
    EXPECT_EQ(QFileInfo(QString::fromStdString(answer->string())).fileName(), "monitor.bin");

    struct Case {
        FilePanels::Kind kind;
        bool save;
        const char* filter;
    };
    for (const Case& c : {Case{FilePanels::Kind::cube, false, "Colour tables (*.cube)"},
                          Case{FilePanels::Kind::json, true, "JSON files (*.json)"}}) {
        if (c.save) {
            panels.saveFile(c.kind, "Settings.json", [](auto) {});
        } else {
            panels.openFile(c.kind, [](auto) {});
        }
        dialog = openDialog();
        ASSERT_NE(dialog, nullptr) << c.filter;
        EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(chosen.path()).canonicalPath()) << c.filter;
        EXPECT_EQ(dialog->nameFilters(), QStringList{QString::fromUtf8(c.filter)});
        dialog->reject();
    }

    // The folder is gone: home again.
    const QString gone = chosen.path();
    chosen.remove();
    panels.openFile(FilePanels::Kind::any, [](auto) {});
    dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(QDir(dialog->directory()).canonicalPath(), QDir(QDir::homePath()).canonicalPath()) << gone.toStdString();
    dialog->reject();
    QDir::setCurrent(previous);
}

}  // namespace
}  // namespace lumenta
