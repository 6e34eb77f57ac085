#include "LumentaApp/Menu/MenuResolutionSections.h"

#include "DisplayCore/Rules/Rotation.h"
#include "LumentaApp/Kit/Caption.h"
#include "LumentaApp/Kit/LinkButton.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/SegmentedControl.h"
#include "LumentaApp/Menu/MenuChoiceGrid.h"
#include "LumentaApp/Menu/MenuResolutionRules.h"
#include "LumentaApp/Menu/MenuSectionTitle.h"
#include "LumentaApp/State/AppStore.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

namespace lumenta {

namespace {
constexpr int kSectionSpacing = 12;
constexpr int kTitleSpacing = 6;
}  // namespace

MenuResolutionSections::MenuResolutionSections(AppStore& store, std::function<void()> openInMain, QWidget* parent)
    : QWidget(parent), store_(store) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSectionSpacing);

    const auto change = [this](const MenuResolutionRules::Choice& choice) {
        if (choice.mode) store_.changeMode(*choice.mode, display_);
    };

    resolutions_ = new MenuChoiceGrid(MenuChoiceGrid::Kind::tile, QStringLiteral("resolution:"), this);
    resolutions_->setCurrentDescription(QStringLiteral("Current resolution"));
    connect(resolutions_, &MenuChoiceGrid::chosen, this, change);
    allResolutions_ = new LinkButton({}, this);
    allResolutions_->setObjectName(QStringLiteral("allResolutions"));
    allResolutions_->setFont(Look::font(Look::TextStyle::caption));
    connect(allResolutions_, &QAbstractButton::clicked, this, [open = std::move(openInMain)] {
        if (open) open();
    });
    layout->addWidget(section(QStringLiteral("Resolution"), resolutions_, allResolutions_));

    refreshRates_ = new MenuChoiceGrid(MenuChoiceGrid::Kind::chip, QStringLiteral("refresh:"), this);
    refreshRates_->setCurrentDescription(QStringLiteral("Current refresh rate"));
    connect(refreshRates_, &MenuChoiceGrid::chosen, this, change);
    refreshSection_ = section(QStringLiteral("Refresh Rate"), refreshRates_);
    layout->addWidget(refreshSection_);

    moreSpace_ = new MenuChoiceGrid(MenuChoiceGrid::Kind::tile, QStringLiteral("moreSpace:"), this);
    moreSpace_->setCurrentDescription(QStringLiteral("Current resolution"));
    connect(moreSpace_, &MenuChoiceGrid::chosen, this, change);
    auto* note = new Caption(QStringLiteral("Smaller text than macOS allows; slightly softer."), this);
    moreSpaceSection_ = section(QStringLiteral("More Space"), moreSpace_, note);
    layout->addWidget(moreSpaceSection_);

    QStringList titles;
    for (const auto angle : Rotation::allowed) titles << QString::fromStdString(Rotation::title(angle));
    rotation_ = new SegmentedControl(titles, this);
    rotation_->setObjectName(QStringLiteral("rotation"));
    rotation_->setAccessibleName(QStringLiteral("Rotation"));
    connect(rotation_, &SegmentedControl::picked, this, [this](int index) {
        if (index < 0 || index >= static_cast<int>(Rotation::allowed.size())) return;
        store_.rotate(display_, Rotation::allowed[static_cast<size_t>(index)]);
    });
    layout->addWidget(section(QStringLiteral("Rotation"), rotation_));
}

QWidget* MenuResolutionSections::section(const QString& title, QWidget* content, QWidget* below) {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kTitleSpacing);
    layout->addWidget(new MenuSectionTitle(title, box));
    content->setParent(box);
    layout->addWidget(content);
    if (below) {
        below->setParent(box);
        layout->addWidget(below, 0, Qt::AlignLeading);
    }
    return box;
}

void MenuResolutionSections::setDisplay(const Display& display) {
    display_ = display;
    const auto& preferences = store_.preferences();

    const auto tiles = MenuResolutionRules::resolutionChoices(display, preferences);
    resolutions_->setChoices(tiles, 2);
    const auto link = MenuResolutionRules::allResolutionsLink(tiles.size(), MenuResolutionRules::groups(display).size());
    allResolutions_->setVisible(link.has_value());
    if (link && allResolutions_->text() != *link) {
        allResolutions_->setText(*link);
        allResolutions_->updateGeometry();
    }

    const auto chips = MenuResolutionRules::refreshChoices(display);
    refreshSection_->setVisible(!chips.empty());
    refreshRates_->setChoices(chips, MenuResolutionRules::refreshColumns(chips));

    const bool showsMoreSpace = MenuResolutionRules::showsMoreSpace(display);
    moreSpaceSection_->setVisible(showsMoreSpace);
    moreSpace_->setChoices(showsMoreSpace ? MenuResolutionRules::moreSpaceChoices(display)
                                          : std::vector<MenuResolutionRules::Choice>{},
                           2);

    const QSignalBlocker blocker(rotation_);
    const int64_t angle = MenuResolutionRules::shownRotation(display.rotation);
    for (size_t i = 0; i < Rotation::allowed.size(); ++i) {
        if (Rotation::allowed[i] == angle) rotation_->setSelectedIndex(static_cast<int>(i));
    }
    rotation_->setEnabled(MenuResolutionRules::rotationEnabled(display));
}

}  // namespace lumenta
