/*
 * Shows the More Space tiles for one display and sends their clicks and favourite toggles to the
 * store. entries() derives the tile list from the stored display value on every call. update()
 * rebuilds the tile widgets only when the list of group ids and captions changes, and otherwise
 * just feeds each existing tile its new state. A click or a toggle carries only a group id and
 * finds its entry again through entries(), so it acts on the current display value.
 */
#include "LumentaApp/DisplayPage/MoreSpaceSection.h"

#include "DisplayCore/Scaling/ExtendedScaling.h"
#include "LumentaApp/DisplayPage/ResolutionFilter.h"
#include "LumentaApp/DisplayPage/ResolutionTile.h"
#include "LumentaApp/Kit/AdaptiveGridLayout.h"
#include "LumentaApp/State/AppStore.h"

#include <cmath>

namespace lumenta {

MoreSpaceSection::MoreSpaceSection(AppStore& store, const Display& display, QWidget* parent)
    : FormSection(QStringLiteral("More Space"), parent), store_(store), display_(display) {
    setObjectName("moreSpaceSection");
    setFootnote(QStringLiteral(
        "Makes text and windows smaller than macOS allows on this display. The desktop is drawn larger, then shrunk "
        "to fit, so text is slightly softer. Kept sizes come back when Lumenta opens; quitting it returns the display "
        "to normal."));
    grid_ = new QWidget;
    auto* layout = new AdaptiveGridLayout(150, 8, grid_);
    layout->setContentsMargins(0, 4, 0, 4);
    addRow(grid_);
    // Fills the grid at once, so the section never appears empty.
    update(display);
}

std::vector<MoreSpaceSection::Entry> MoreSpaceSection::entries() const {
    std::vector<Entry> result;
    const Display& display = display_;
    // The native tile comes first, and only when the display's actual size can be found.
    if (const auto native = ResolutionFilter::actualSize(display)) {
        // Without a current mode, the native tile is never active. While More Space is in use, it
        // is shown as inactive and captioned to say that choosing it turns More Space off.
        if (!display.currentMode) result.push_back({*native, false, QStringLiteral("Text 100%")});
        else if (isExtendedScaling(*display.currentMode))
            result.push_back({*native, false, QStringLiteral("Turn off · Text 100%")});
        else result.push_back({*native, native->contains(display.currentMode), QStringLiteral("Text 100%")});
    }
    for (const ResolutionGroup& group : ResolutionFilter::moreSpaceGroups(display)) {
        QString caption;
        // The caption comes from the group's first mode; when no percentage is known it stays
        // empty and later reaches detail as nullopt.
        if (const auto percent = ExtendedScaling::textPercent(group.modes().front(), display.modes))
            caption = QStringLiteral("Text %1%").arg(*percent);
        result.push_back({group, group.contains(display.currentMode), caption});
    }
    return result;
}

void MoreSpaceSection::update(const Display& display) {
    display_ = display;
    // The section is disabled while the display mirrors another or is rotated by half a degree or
    // more.
    setEnabled(!display.mirrorSourceID && std::fabs(display.rotation) < 0.5);
    // The cast relies on the constructor having given grid_ an AdaptiveGridLayout.
    auto* layout = static_cast<AdaptiveGridLayout*>(grid_->layout());
    const auto shown = entries();
    std::vector<std::pair<std::string, QString>> shape;
    for (const Entry& entry : shown) shape.emplace_back(entry.group.id(), entry.caption);
    if (shape != shape_) {
        // Later: the change may come from a click on one of these tiles.
        for (ResolutionTile* tile : tiles_) {
            // Each tile is taken out of the layout and hidden at once, so the new tiles take its
            // place before the deferred deletion runs.
            layout->removeWidget(tile);
            tile->hide();
            tile->deleteLater();
        }
        tiles_.clear();
        for (const Entry& entry : shown) {
            const QString title = QString::fromStdString(entry.group.title());
            auto* tile = new ResolutionTile(title, {}, grid_);
            tile->setObjectName(QStringLiteral("moreSpace:%1").arg(title));
            // The id is captured by value, because the entry does not outlive this call.
            connect(tile, &QAbstractButton::clicked, this, [this, id = entry.group.id()] { click(id); });
            connect(tile, &ResolutionTile::favoriteToggled, this,
                    [this, id = entry.group.id()] { toggleFavorite(id); });
            layout->addWidget(tile);
            tiles_.push_back(tile);
        }
        shape_ = std::move(shape);
    }
    // While a change is pending, only the active tile stays enabled.
    const bool pending = store_.hasPendingChange();
    for (size_t i = 0; i < shown.size(); ++i) {
        const Entry& entry = shown[i];
        const QString detail = ResolutionFilter::detail(
            entry.group, entry.caption.isEmpty() ? std::nullopt : std::optional(entry.caption));
        // tiles_ lines up with shown by index, since the tiles were built from a shape equal to
        // the one derived from shown.
        tiles_[i]->showGroup(entry.group, detail, entry.active, entry.active || !pending,
                             store_.preferences().isFavorite(entry.group, display_.id));
    }
}

void MoreSpaceSection::toggleFavorite(const std::string& groupID) {
    for (const Entry& entry : entries()) {
        if (entry.group.id() != groupID) continue;
        const auto mode = entry.group.preferredMode(display_.currentMode);
        // update() follows so the tile's favourite mark reflects the edit.
        store_.editPreferences([&](Preferences& library) { library.toggleFavorite(entry.group, mode, display_.id); });
        update(display_);
        return;
    }
}

void MoreSpaceSection::click(const std::string& groupID) {
    // Looked up afresh: the tile may have been built for an older display value.
    for (const Entry& entry : entries()) {
        if (entry.group.id() != groupID) continue;
        // Clicking the active tile does nothing, and an id that no longer matches any entry is
        // ignored.
        if (!entry.active) store_.changeMode(entry.group.preferredMode(display_.currentMode), display_);
        return;
    }
}

}  // namespace lumenta
