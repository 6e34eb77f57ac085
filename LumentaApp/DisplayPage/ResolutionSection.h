#pragma once

#include "DisplayCore/Model/Display.h"
#include "DisplayCore/Scaling/ResolutionGroup.h"
#include "LumentaApp/DisplayPage/ResolutionFilter.h"
#include "LumentaApp/Kit/FormSection.h"
#include "LumentaApp/Kit/TabOrder.h"

#include <vector>

class QLineEdit;

namespace lumenta {

class AdaptiveGridLayout;
class AppStore;
class ElidedLabel;
class LabeledRow;
class LinkButton;
class MenuPicker;
class ResolutionTile;
class SegmentedControl;

// "Resolution": the ordinary sizes as tiles (HiDPI first), a filter bar with
// scope and search once the list is long, a cap the user can lift, favourites
// on a context menu, and the refresh rates of the current size.
class ResolutionSection : public FormSection {
    Q_OBJECT
public:
    ResolutionSection(AppStore& store, const Display& display, QWidget* parent = nullptr);
    void update(const Display& display);
    void setSearch(const QString& text);
    void setScope(ResolutionFilter::Scope scope);
    // The favourite toggle of a group (the context menu's action).
    void toggleFavorite(const ResolutionGroup& group);
    std::vector<ResolutionGroup> visibleGroups() const;

private:
    static constexpr double kShowAllResponse = 0.5;
    void refresh();
    // Springs the grid open from `from` points high to its full height.
    void expandGrid(int from);
    void refreshPicker(const std::optional<ResolutionGroup>& current);
    void rebuildTiles(const std::vector<ResolutionGroup>& visible, const std::optional<ResolutionGroup>& current);

    AppStore& store_;
    Display display_;
    ResolutionFilter::Scope scope_ = ResolutionFilter::Scope::all;
    bool showAll_ = false;
    QString search_;

    LabeledRow* rateRow_ = nullptr;
    SegmentedControl* rateSegments_ = nullptr;
    MenuPicker* rateMenu_ = nullptr;
    std::vector<DisplayMode> rateModes_;
    // The entries the picker shows; it is refilled only when they change, so a
    // refresh of the store neither closes its menu nor replaces its segments.
    QStringList rateTitles_;
    QWidget* filterBar_ = nullptr;
    SegmentedControl* scopePicker_ = nullptr;
    QLineEdit* searchField_ = nullptr;
    ElidedLabel* empty_ = nullptr;
    QWidget* grid_ = nullptr;
    AdaptiveGridLayout* gridLayout_ = nullptr;
    std::vector<std::pair<std::string, ResolutionTile*>> tiles_;
    // Tiles made again (the display lists other modes, as after a rotation)
    // take their place in the Tab order, not the end of the window's chain.
    TabOrder tabOrder_;
    LinkButton* showAllButton_ = nullptr;
};

}  // namespace lumenta
