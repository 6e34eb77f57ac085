#pragma once

#include <QScrollArea>

#include <optional>
#include <string>

namespace lumenta {

class AppStore;
class ArrangementSection;
class FormSection;
class GroupedForm;
class WorkspaceMap;

// The sidebar's Arrangement page: the map, and below it the section of the
// display chosen on the map (the main display until the user picks another).
class ArrangementPage : public QScrollArea {
    Q_OBJECT
public:
    explicit ArrangementPage(AppStore& store, QWidget* parent = nullptr);
    WorkspaceMap* map() const { return map_; }
    ArrangementSection* section() const { return section_; }

private:
    void refresh();
    void pickDefault();

    AppStore& store_;
    GroupedForm* form_;
    WorkspaceMap* map_;
    ArrangementSection* section_ = nullptr;
    std::string sectionID_;
};

}  // namespace lumenta
