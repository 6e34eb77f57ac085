#pragma once

#include <QWidget>

#include <map>
#include <string>
#include <vector>

class QHBoxLayout;

namespace lumenta {

class AppStore;
class CapsuleButton;

// "Presets" and one capsule per saved preset; a preset that names a display
// not in the list cannot be applied.
class MenuPresetsRow : public QWidget {
    Q_OBJECT
public:
    explicit MenuPresetsRow(AppStore& store, QWidget* parent = nullptr);
    void refresh();
    CapsuleButton* button(const std::string& presetID) const;

private:
    AppStore& store_;
    QWidget* strip_ = nullptr;
    QHBoxLayout* line_ = nullptr;
    std::map<std::string, CapsuleButton*> buttons_;
    // The presets' ids in the order the strip shows them.
    std::vector<std::string> order_;
};

}  // namespace lumenta
