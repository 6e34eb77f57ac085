#pragma once

#include "DisplayCore/Model/Display.h"

#include <QWidget>

#include <optional>
#include <string>

class QLineEdit;

namespace lumenta {

class AppStore;

// One display's custom name in Settings: the system name as the label and a
// field that saves on Return (an empty field restores the system name).
class RenameRow final : public QWidget {
    Q_OBJECT
public:
    RenameRow(AppStore& store, Display display, QWidget* parent = nullptr);
    QLineEdit* field() const { return field_; }
    // The display's data as the list now has it.
    void setDisplay(Display display);
    // Refills the field when the stored custom name changed.
    void refresh();

private:
    std::optional<std::string> storedName() const;
    void fill();

    AppStore& store_;
    Display display_;
    QLineEdit* field_;
    std::optional<std::string> shownEntry_;
};

}  // namespace lumenta
