#pragma once

#include "DisplayCore/Model/DisplayPreset.h"

#include <QWidget>

#include <optional>
#include <string>

class QLineEdit;
class QPushButton;

namespace lumenta {

class AppStore;
class FormSection;

// The "Presets" page: save the current layout under a name; apply, update,
// rename or delete a saved preset.
class PresetsView final : public QWidget {
    Q_OBJECT
public:
    explicit PresetsView(AppStore& store, QWidget* parent = nullptr);
    bool canSave() const;
    // Configurations of the preset whose display is not among the store's displays.
    int64_t missingCount(const DisplayPreset& preset) const;
    void refresh();

private:
    void save();
    void showRename(const DisplayPreset& preset);
    void showDelete(const DisplayPreset& preset);
    QWidget* row(const DisplayPreset& preset);

    AppStore& store_;
    QLineEdit* name_;
    QPushButton* save_;
    FormSection* list_;
    // What the rows showed when they were last built: the countdown publishes
    // every second, and rebuilding then would close a row's open menu.
    std::string rowsShown_;
};

}  // namespace lumenta
