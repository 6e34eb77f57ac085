/*
 * Shows a scrolling grouped form: a first section with the workspace map, then one
 * ArrangementSection for the display chosen on the map. Store changes refresh the map and then the
 * page, and map selection changes refresh the page. refresh re-picks the default only when the set
 * of connected displays changes, retires the section when the chosen display's id changes, and
 * otherwise updates it in place. pickDefault also runs at construction and on each non-spontaneous
 * show.
 */
#include "LumentaApp/DisplayPage/ArrangementPage.h"

#include "LumentaApp/DisplayPage/ArrangementSection.h"
#include "LumentaApp/DisplayPage/PageText.h"
#include "LumentaApp/DisplayPage/WorkspaceMap.h"
#include "LumentaApp/Kit/FormSection.h"
#include "LumentaApp/Kit/GroupedForm.h"
#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/Kit/WidgetRetirement.h"

#include <QShowEvent>

namespace lumenta {

ArrangementPage::ArrangementPage(AppStore& store, QWidget* parent) : QScrollArea(parent), store_(store) {
    setObjectName("arrangementPage");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // The page scrolls to whatever takes the focus; it is no stop of its own.
    setFocusPolicy(Qt::NoFocus);
    form_ = new GroupedForm;
    FormSection* mapSection = form_->addSection();
    mapSection->setFootnote(QStringLiteral(
        "Drag a screen to move it; changes apply right away. Click a screen to choose it for the options below."));
    map_ = new WorkspaceMap(store);
    mapSection->addRow(map_);
    setWidget(form_);
    connect(map_, &WorkspaceMap::selectionChanged, this, &ArrangementPage::refresh);
    // The map is refreshed first, so its selection is current when the page reads it.
    for (auto signal : {&AppStore::displaysChanged, &AppStore::pendingChanged, &AppStore::preferencesChanged})
        connect(&store, signal, this, [this] {
            map_->refresh();
            refresh();
        });
    pickDefault();
    refresh();
}

void ArrangementPage::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    // Spontaneous show events come from the window system; only shows caused by the app itself
    // re-pick the default.
    if (event->spontaneous()) return;
    pickDefault();
    refresh();
}

std::vector<std::string> ArrangementPage::connectedIDs() const {
    std::vector<std::string> ids;
    for (const Display& display : store_.connectedDisplays()) ids.push_back(display.id);
    return ids;
}

void ArrangementPage::pickDefault() {
    const auto connected = store_.connectedDisplays();
    // A selection still naming a connected display is kept, even one that is not the main display.
    for (const Display& display : connected)
        if (map_->selection() == display.id) return;
    for (const Display& display : connected)
        if (display.isMain) return map_->setSelection(display.id);
    // With no connected displays the selection is cleared, and refresh then removes the section
    // and returns.
    map_->setSelection(connected.empty() ? std::nullopt : std::optional<std::string>(connected.front().id));
}

void ArrangementPage::refresh() {
    // The default is picked again only when the connected displays change, so a
    // display chosen on the map (one that is off, say) stays chosen across refreshes.
    auto ids = connectedIDs();
    if (ids != connectedIDs_) {
        connectedIDs_ = std::move(ids);
        pickDefault();
    }
    std::optional<Display> selected;
    for (const Display& display : store_.connectedDisplays())
        if (map_->selection() == display.id) selected = display;
    // A section belongs to one display id; no selection or a different id retires it, and clearing
    // sectionID_ lets the next one be made.
    if (!selected || selected->id != sectionID_) {
        retireWidget(section_);
        section_ = nullptr;
        sectionID_.clear();
    }
    if (!selected) return;
    if (!section_) {
        section_ = new ArrangementSection(store_, *selected, PageText::shownName(store_, *selected),
                                          QStringLiteral("Moves apply right away."), true);
        sectionID_ = selected->id;
        sectionTitle_ = PageText::shownName(store_, *selected);
        form_->addWidget(section_);
    }
    const QString title = PageText::shownName(store_, *selected);
    // setTitle runs only when the shown name actually changes.
    if (title != sectionTitle_) {
        sectionTitle_ = title;
        section_->setTitle(title);
    }
    // The section receives the fresh Display on every refresh, new or reused.
    section_->update(*selected);
}

}  // namespace lumenta
