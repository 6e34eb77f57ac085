#pragma once

#include "LumentaApp/State/FilePanels.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

namespace lumenta {

// The open and save panels as Qt file dialogs, shown window-modal with open()
// (never exec(), which would run a nested event loop) and deleted when done.
// Each panel starts in the folder of the last file chosen through these panels,
// else in the home folder (never the working folder, which means nothing to an
// app started from a menu).
class QtFilePanels final : public FilePanels {
public:
    // Panels are centred over `parent` when it is given and still there.
    explicit QtFilePanels(QWidget* parent = nullptr) : parent_(parent) {}

    void openFile(Kind kind, Completion completion) override;
    void saveFile(Kind kind, std::string defaultName, Completion completion) override;
    // The folder the next panel starts in.
    QString startFolder() const;

private:
    QPointer<QWidget> parent_;
    // Shared with the open panels, which may finish after this object is gone.
    std::shared_ptr<QString> lastFolder_ = std::make_shared<QString>();
};

}  // namespace lumenta
