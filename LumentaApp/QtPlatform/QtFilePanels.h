#pragma once

#include "LumentaApp/State/FilePanels.h"

#include <QPointer>
#include <QWidget>

namespace lumenta {

// The open and save panels as Qt file dialogs, shown window-modal with open()
// (never exec(), which would run a nested event loop) and deleted when done.
class QtFilePanels final : public FilePanels {
public:
    // Panels are centred over `parent` when it is given and still there.
    explicit QtFilePanels(QWidget* parent = nullptr) : parent_(parent) {}

    void openFile(Kind kind, Completion completion) override;
    void saveFile(Kind kind, std::string defaultName, Completion completion) override;

private:
    QPointer<QWidget> parent_;
};

}  // namespace lumenta
