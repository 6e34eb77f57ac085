#pragma once

#include "DisplayCore/Model/Display.h"
#include "DisplayCore/Scaling/ResolutionGroup.h"
#include "LumentaApp/Kit/FormSection.h"

#include <optional>
#include <string>
#include <vector>

namespace lumenta {

class AppStore;
class ResolutionTile;

// "More Space": the scaled sizes beyond what the system offers, captioned with
// the text size they give, after a tile that returns to the native size. Each
// tile can be made a favourite, as in the resolution section.
class MoreSpaceSection : public FormSection {
    Q_OBJECT
public:
    MoreSpaceSection(AppStore& store, const Display& display, QWidget* parent = nullptr);
    void update(const Display& display);

private:
    struct Entry {
        ResolutionGroup group;
        bool active = false;
        QString caption;
    };
    // The tiles to show for the display: the native size first, then the More Space sizes.
    std::vector<Entry> entries() const;
    void click(const std::string& groupID);
    // The favourite toggle of a tile (its context menu or accessibility action).
    void toggleFavorite(const std::string& groupID);

    AppStore& store_;
    Display display_;
    QWidget* grid_;
    // The tiles and what they were built for (group id and caption); kept while
    // that stays the same, so a refresh keeps hover, focus and a click under way.
    std::vector<std::pair<std::string, QString>> shape_;
    std::vector<ResolutionTile*> tiles_;
};

}  // namespace lumenta
