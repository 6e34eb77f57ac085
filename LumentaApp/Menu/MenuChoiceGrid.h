#pragma once

#include "LumentaApp/Menu/MenuResolutionRules.h"

#include <QWidget>

#include <map>
#include <string>
#include <vector>

class QGridLayout;

namespace lumenta {

class KitButton;

// A grid of tiles or chips of equal width, one per choice, 6 apart. Buttons
// keep their identity (by key) across updates; a click reports the choice as
// it stands at that moment.
class MenuChoiceGrid : public QWidget {
    Q_OBJECT
public:
    enum class Kind { tile, chip };
    MenuChoiceGrid(Kind kind, const QString& namePrefix, QWidget* parent = nullptr);

    void setChoices(const std::vector<MenuResolutionRules::Choice>& choices, int columns);
    // What a reader hears after the current choice's name ("Current
    // resolution"), as its accessible description; the others have none.
    void setCurrentDescription(const QString& words);
    int columns() const { return columns_; }
    KitButton* button(const std::string& key) const;
    std::vector<KitButton*> buttons() const;

signals:
    void chosen(const MenuResolutionRules::Choice& choice);

private:
    KitButton* make(const MenuResolutionRules::Choice& choice);

    Kind kind_;
    QString prefix_;
    QGridLayout* grid_ = nullptr;
    int columns_ = 0;
    std::vector<MenuResolutionRules::Choice> choices_;
    std::map<std::string, KitButton*> buttons_;
    QString currentDescription_;
};

}  // namespace lumenta
