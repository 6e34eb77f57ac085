#pragma once

#include <QString>
#include <QWidget>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class QLineEdit;
class QPushButton;

namespace lumenta {

class AppStore;
class FormSection;
class GroupSection;
class GroupedForm;
class Switch;

// The "Groups" page: create a dimming group from a name and a choice of
// displays; one section per saved group dims its connected members together.
class GroupsView final : public QWidget {
    Q_OBJECT
public:
    explicit GroupsView(AppStore& store, QWidget* parent = nullptr);
    // The displays switched on for the new group.
    const std::set<std::string>& selected() const { return selected_; }
    bool canCreate() const;
    void refresh();

private:
    void create();
    void refreshChoices();
    void refreshGroups();

    AppStore& store_;
    std::set<std::string> selected_;
    GroupedForm* form_;
    QLineEdit* name_;
    FormSection* newGroup_;
    QWidget* createRow_ = nullptr;
    QPushButton* create_;
    // The display rows as last built: id and shown name.
    std::vector<std::pair<std::string, std::string>> choiceKeys_;
    std::map<std::string, Switch*> choices_;
    // The sections by group id, in stored order.
    std::vector<std::pair<std::string, GroupSection*>> sections_;
};

}  // namespace lumenta
