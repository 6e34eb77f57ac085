/*
 * Tests QtFilePanels' open and save panels. Each call shows a QFileDialog and returns at once, and
 * the completion arrives later, exactly once, with the chosen path. If the panel is cancelled or
 * destroyed with its parent, the completion gets nullopt instead. Tests find the panel with
 * shownPanel, record answers with Answer, and flush scheduled deletions with deleteClosedPanels so
 * panel lifetime can be checked.
 */
#include "LumentaApp/QtPlatform/QtFilePanels.h"
#include "tests/support/TempFolder.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QPointer>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

namespace lumenta {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using test::writeFileBytes;

// The panel on show, if exactly one is.
QFileDialog* shownPanel() {
    // The search returns null both when no panel is visible and when more than one is. A leftover
    // panel therefore fails the test rather than letting it drive the wrong dialog.
    QFileDialog* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        if (!dialog || !dialog->isVisible()) continue;
        if (found) return nullptr;
        found = dialog;
    }
    return found;
}

// What a completion was called with, and how often.
struct Answer {
    int calls = 0;
    std::optional<fs::path> file;
    // The lambda captures this, so the Answer must outlive the panel's reply. Counting calls lets
    // tests prove the completion ran exactly once.
    FilePanels::Completion completion() {
        return [this](std::optional<fs::path> chosen) {
            ++calls;
            file = std::move(chosen);
        };
    }
};

// Sending only DeferredDelete events destroys objects whose deletion was scheduled, here the
// closed panels, without running an event loop.
void deleteClosedPanels() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST(QtFilePanels, OpenShowsAPanelForOneFileOfTheKindAndAnswersLater) {
    struct Case {
        FilePanels::Kind kind;
        const char* filter;
        const char* name;
    };
    const Case cases[] = {
        {FilePanels::Kind::json, "JSON files (*.json)", "settings.json"},
        {FilePanels::Kind::cube, "Colour tables (*.cube)", "warm.cube"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        writeFileBytes(folder / c.name, "x");
        QtFilePanels panels;
        Answer answer;
        panels.openFile(c.kind, answer.completion());

        // A QPointer turns null when the dialog is destroyed, which is what the last check of the
        // loop relies on.
        QPointer<QFileDialog> panel = shownPanel();
        ASSERT_TRUE(panel) << c.filter;
        // With no calls yet, openFile must have returned while the panel was still open.
        EXPECT_EQ(answer.calls, 0);  // shown without a nested event loop
        EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(panel->nameFilters(), QStringList{c.filter});

        panel->setDirectory(QString::fromStdString(folder.path().string()));
        panel->selectFile(QString::fromStdString(c.name));
        static_cast<QDialog*>(panel)->accept();  // as the Open or Save button does
        // The answer arrives during accept() itself, before any event processing.
        EXPECT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.file, folder / c.name);
        deleteClosedPanels();
        EXPECT_FALSE(panel) << "the panel stays after it answered";
    }
}

TEST(QtFilePanels, SaveProposesTheNameAndAddsTheSuffixToANameTypedWithoutOne) {
    struct Case {
        const char* typed;
        const char* saved;
    };
    // The null case keeps the proposed name. "my backup" gets ".json" from the default suffix, and
    // "notes.json" already has it, so it is not doubled.
    const Case cases[] = {
        {nullptr, "Lumenta-settings.json"},  // the proposed name, as it stands
        {"my backup", "my backup.json"},
        {"notes.json", "notes.json"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        QtFilePanels panels;
        Answer answer;
        panels.saveFile(FilePanels::Kind::json, "Lumenta-settings.json", answer.completion());

        QFileDialog* panel = shownPanel();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(panel->defaultSuffix(), "json");
        panel->setDirectory(QString::fromStdString(folder.path().string()));
        // For the null case the proposed name is selected again, so the accepted file is exactly
        // the suggested one.
        panel->selectFile(QString::fromStdString(c.typed ? c.typed : "Lumenta-settings.json"));
        static_cast<QDialog*>(panel)->accept();  // as the Open or Save button does
        EXPECT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.file, folder / c.saved);
        deleteClosedPanels();
    }
}

TEST(QtFilePanels, ACancelledOrAbandonedPanelAnswersNothingOnce) {
    QtFilePanels panels;
    Answer cancelled;
    panels.openFile(FilePanels::Kind::json, cancelled.completion());
    ASSERT_TRUE(shownPanel());
    // A rejection counts as cancelling: one call with nullopt.
    shownPanel()->reject();
    EXPECT_EQ(cancelled.calls, 1);
    EXPECT_EQ(cancelled.file, std::nullopt);
    deleteClosedPanels();

    // A panel whose window goes without being finished (its parent closed).
    auto parent = std::make_unique<QWidget>();
    // Here the panels get a parent. Destroying that parent takes the dialog away without accept or
    // reject, and the completion must still run once with nullopt.
    QtFilePanels owned(parent.get());
    Answer abandoned;
    owned.saveFile(FilePanels::Kind::cube, "table.cube", abandoned.completion());
    parent.reset();
    EXPECT_EQ(abandoned.calls, 1);
    EXPECT_EQ(abandoned.file, std::nullopt);
}

}  // namespace
}  // namespace lumenta
