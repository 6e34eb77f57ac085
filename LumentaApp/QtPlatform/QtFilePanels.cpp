#include "LumentaApp/QtPlatform/QtFilePanels.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <memory>

namespace lumenta {

namespace {

QString nameFilter(FilePanels::Kind kind) {
    switch (kind) {
    case FilePanels::Kind::json:
        return QStringLiteral("JSON files (*.json)");
    case FilePanels::Kind::cube:
        return QStringLiteral("Colour tables (*.cube)");
    case FilePanels::Kind::any:
        return QStringLiteral("All files (*)");
    }
    return {};
}

QString suffix(FilePanels::Kind kind) {
    return kind == FilePanels::Kind::cube ? QStringLiteral("cube") : QStringLiteral("json");
}

// Shows the dialog and calls the completion once, when it is finished, with the
// chosen file or nothing; the chosen file's folder becomes `lastFolder`.
void present(QFileDialog* dialog, std::shared_ptr<QString> lastFolder, FilePanels::Completion completion) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Shared between the signal's copies of the slot; taken by the first call.
    auto pending = std::make_shared<FilePanels::Completion>(std::move(completion));
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, pending, lastFolder](int result) {
        if (!*pending) return;
        FilePanels::Completion done = std::move(*pending);
        *pending = nullptr;
        std::optional<std::filesystem::path> file;
        const QStringList chosen = dialog->selectedFiles();
        if (result == QDialog::Accepted && !chosen.isEmpty() && !chosen.front().isEmpty()) {
            file = std::filesystem::path(chosen.front().toStdString());
            *lastFolder = QFileInfo(chosen.front()).absolutePath();
        }
        done(std::move(file));
    });
    // A panel that goes without being finished (its window closed with the app)
    // still answers, as cancelled.
    QObject::connect(dialog, &QObject::destroyed, [pending] {
        if (!*pending) return;
        FilePanels::Completion done = std::move(*pending);
        *pending = nullptr;
        done(std::nullopt);
    });
    dialog->open();
}

}  // namespace

void QtFilePanels::openFile(Kind kind, Completion completion) {
    auto* dialog = new QFileDialog(parent_.data());
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(nameFilter(kind));
    dialog->setDirectory(startFolder());
    present(dialog, lastFolder_, std::move(completion));
}

void QtFilePanels::saveFile(Kind kind, std::string defaultName, Completion completion) {
    auto* dialog = new QFileDialog(parent_.data());
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(nameFilter(kind));
    if (kind != Kind::any) dialog->setDefaultSuffix(suffix(kind));
    dialog->setDirectory(startFolder());
    dialog->selectFile(QString::fromStdString(defaultName));
    present(dialog, lastFolder_, std::move(completion));
}

QString QtFilePanels::startFolder() const {
    if (!lastFolder_->isEmpty() && QFileInfo(*lastFolder_).isDir()) return *lastFolder_;
    return QDir::homePath();
}

}  // namespace lumenta
