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
    update(display);
}

void MoreSpaceSection::update(const Display& display) {
    display_ = display;
    setEnabled(!display.mirrorSourceID && std::fabs(display.rotation) < 0.5);
    auto* layout = static_cast<AdaptiveGridLayout*>(grid_->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const bool pending = store_.hasPendingChange();
    auto add = [&](const ResolutionGroup& group, bool active, const std::optional<QString>& caption) {
        auto* tile = new ResolutionTile(QString::fromStdString(group.title()), ResolutionFilter::detail(group, caption), grid_);
        tile->setObjectName(QStringLiteral("moreSpace:%1").arg(QString::fromStdString(group.title())));
        tile->setActive(active);
        tile->setEnabled(active || !pending);
        tile->setToolTip(active ? QStringLiteral("Current resolution")
                                : QStringLiteral("Use ") + QString::fromStdString(group.title()));
        const DisplayMode mode = group.preferredMode(display_.currentMode);
        connect(tile, &QAbstractButton::clicked, this, [this, mode, active] {
            if (!active) store_.changeMode(mode, display_);
        });
        layout->addWidget(tile);
    };
    if (const auto native = ResolutionFilter::actualSize(display)) {
        if (!display.currentMode) add(*native, false, QStringLiteral("Text 100%"));
        else if (isExtendedScaling(*display.currentMode)) add(*native, false, QStringLiteral("Turn off · Text 100%"));
        else add(*native, native->contains(display.currentMode), QStringLiteral("Text 100%"));
    }
    for (const ResolutionGroup& group : ResolutionFilter::moreSpaceGroups(display)) {
        std::optional<QString> caption;
        if (const auto percent = ExtendedScaling::textPercent(group.modes().front(), display.modes))
            caption = QStringLiteral("Text %1%").arg(*percent);
        add(group, group.contains(display.currentMode), caption);
    }
}

}  // namespace lumenta
