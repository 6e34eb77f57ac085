#pragma once

#include <QScrollArea>

#include <optional>
#include <string>
#include <vector>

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

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    // Keeps a selection that names a connected display; else the main one, else the first.
    void pickDefault();
    std::vector<std::string> connectedIDs() const;

    AppStore& store_;
    GroupedForm* form_;
    WorkspaceMap* map_;
    ArrangementSection* section_ = nullptr;
    std::string sectionID_;
    QString sectionTitle_;
    // The connected displays' ids when the default was last picked.
    std::vector<std::string> connectedIDs_;
};

}  // namespace lumenta
