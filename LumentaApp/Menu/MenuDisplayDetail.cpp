#include "LumentaApp/Menu/MenuDisplayDetail.h"

#include "LumentaApp/Kit/CapsuleButton.h"
#include "LumentaApp/Kit/Caption.h"
#include "LumentaApp/Kit/DisplayIconTile.h"
#include "LumentaApp/Kit/GlyphButton.h"
#include "LumentaApp/Kit/KitAccessibility.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/MenuPicker.h"
#include "LumentaApp/Kit/Switch.h"
#include "LumentaApp/Menu/MenuBrightnessSlider.h"
#include "LumentaApp/Menu/MenuDetailRules.h"
#include "LumentaApp/Menu/MenuResolutionRules.h"
#include "LumentaApp/Menu/MenuResolutionSections.h"
#include "LumentaApp/Menu/MenuRowRules.h"
#include "LumentaApp/Menu/MiddleElidedText.h"
#include "LumentaApp/State/AppStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace lumenta {

namespace {
constexpr int kPageSpacing = 12;
constexpr int kPageInsetX = 4;
constexpr int kMirrorPickerWidth = 160;
constexpr double kIconSize = 26;
}  // namespace

MenuDisplayDetail::MenuDisplayDetail(AppStore& store, const Display& display, std::function<void()> back,
                                     std::function<void()> dismiss, std::function<void()> openMain, QWidget* parent)
    : QWidget(parent), store_(store), display_(display), dismiss_(std::move(dismiss)), openMain_(std::move(openMain)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPageInsetX, 0, kPageInsetX, 0);
    layout->setSpacing(kPageSpacing);

    // Header.
    auto* header = new QWidget(this);
    auto* headerLine = new QHBoxLayout(header);
    headerLine->setContentsMargins(0, 0, 0, 0);
    headerLine->setSpacing(8);
    back_ = new GlyphButton(QStringLiteral("chevron.left"), header);
    back_->setObjectName(QStringLiteral("back"));
    back_->setToolTip(QStringLiteral("Back to all displays"));
    back_->setAccessibleName(QStringLiteral("Back to all displays"));
    connect(back_, &QAbstractButton::clicked, this, [back = std::move(back)] {
        if (back) back();
    });
    icon_ = new DisplayIconTile(display, kIconSize, header);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    name_ = new MiddleElidedText({}, header);
    name_->setObjectName(QStringLiteral("detailName"));
    name_->setTextFont(Look::font(Look::TextStyle::body, QFont::DemiBold));
    // The page's title: the display's name, read out as a heading.
    KitAccessibility::markHeading(name_);
    subtitle_ = new Caption({}, header);
    subtitle_->setMaximumLines(1);
    texts->addWidget(name_);
    texts->addWidget(subtitle_);
    headerLine->addWidget(back_);
    headerLine->addWidget(icon_);
    headerLine->addLayout(texts, 1);
    layout->addWidget(header);

    // Options.
    options_ = new QWidget(this);
    auto* options = new QVBoxLayout(options_);
    options->setContentsMargins(0, 0, 0, 0);
    options->setSpacing(kPageSpacing);
    auto* sliderBox = new QWidget(options_);
    auto* sliderLayout = new QVBoxLayout(sliderBox);
    sliderLayout->setContentsMargins(2, 0, 2, 0);
    slider_ = new MenuBrightnessSlider(store, display, sliderBox);
    sliderLayout->addWidget(slider_);
    options->addWidget(sliderBox);
    sections_ = new MenuResolutionSections(store, [this] { openInMain(); }, options_);
    options->addWidget(sections_);

    hdr_ = new Switch;
    hdr_->setObjectName(QStringLiteral("hdr"));
    hdr_->setAccessibleName(QStringLiteral("High Dynamic Range"));
    connect(hdr_, &QAbstractButton::toggled, this, [this](bool on) {
        store_.setHDR(on, display_);
        setDisplay(display_);  // a refused switch snaps back
    });
    hdrRow_ = row(QStringLiteral("High Dynamic Range"), hdr_, options_);
    options->addWidget(hdrRow_);

    mirror_ = new MenuPicker;
    mirror_->setObjectName(QStringLiteral("mirror"));
    mirror_->setAccessibleName(QStringLiteral("Mirror"));
    mirror_->setMaximumWidth(kMirrorPickerWidth);
    connect(mirror_, &MenuPicker::picked, this, [this](int index) {
        if (index < 0 || index >= static_cast<int>(mirrorIDs_.size())) return;
        const std::string chosen = mirrorIDs_[static_cast<size_t>(index)];
        std::optional<Display> source;
        for (const auto& other : MenuDetailRules::others(store_.displays(), display_.id)) {
            if (!chosen.empty() && other.id == chosen) {
                source = other;
                break;
            }
        }
        store_.mirror(display_, source);
        setDisplay(display_);
    });
    mirrorRow_ = row(QStringLiteral("Mirror"), mirror_, options_);
    options->addWidget(mirrorRow_);
    layout->addWidget(options_);

    // Power.
    powerRow_ = new QWidget(this);
    auto* power = new QVBoxLayout(powerRow_);
    power->setContentsMargins(0, 0, 0, 0);
    power->setSpacing(2);
    power_ = new Switch;
    power_->setObjectName(QStringLiteral("power"));
    power_->setAccessibleName(QStringLiteral("Display On"));
    connect(power_, &QAbstractButton::toggled, this, [this](bool on) {
        if (on) {
            store_.reconnect(display_);
        } else {
            store_.disconnect(display_);
        }
        setDisplay(display_);
    });
    power->addWidget(row(QStringLiteral("Display On"), power_, powerRow_));
    powerNote_ = new Caption(QStringLiteral("Turns back on after 20 seconds unless you keep the change."), powerRow_);
    powerNote_->setObjectName(QStringLiteral("powerNote"));
    power->addWidget(powerNote_);
    layout->addWidget(powerRow_);

    // Actions.
    actions_ = new QWidget(this);
    auto* actions = new QHBoxLayout(actions_);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(6);
    setAsMain_ = new CapsuleButton(QStringLiteral("Set as Main"), actions_);
    setAsMain_->setObjectName(QStringLiteral("setAsMain"));
    connect(setAsMain_, &QAbstractButton::clicked, this, [this] { store_.makeMain(display_); });
    auto* open = new CapsuleButton(QStringLiteral("Open in Lumenta"), actions_);
    open->setObjectName(QStringLiteral("openInLumenta"));
    connect(open, &QAbstractButton::clicked, this, &MenuDisplayDetail::openInMain);
    actions->addWidget(setAsMain_);
    actions->addStretch(1);
    actions->addWidget(open);
    layout->addWidget(actions_);

    setDisplay(display);
}

QWidget* MenuDisplayDetail::row(const QString& title, QWidget* control, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* label = new QLabel(title, box);
    label->setFont(Look::font(Look::TextStyle::callout));
    MenuPicker::labelInRow(control, label);
    // A picker shows its entry at the size of the title beside it, not at the
    // size the desktop's font and style give pickers.
    if (qobject_cast<MenuPicker*>(control)) control->setFont(label->font());
    control->setParent(box);
    line->addWidget(label);
    line->addStretch(1);
    line->addWidget(control);
    return box;
}

void MenuDisplayDetail::openInMain() {
    const std::string id = display_.id;
    store_.setSelection(SidebarItem::display(id));
    if (dismiss_) dismiss_();
    if (openMain_) openMain_();
}

void MenuDisplayDetail::setDisplay(const Display& display) {
    display_ = display;
    const auto& preferences = store_.preferences();
    const auto others = MenuDetailRules::others(store_.displays(), display.id);
    const bool pending = store_.hasPendingChange();
    const auto visible = MenuDetailRules::visibility(
        display, {.hasOthers = !others.empty(),
                  .isMirrorSource = MenuDetailRules::isMirrorSource(others, display.id),
                  .hasGroups = !MenuResolutionRules::groups(display).empty(),
                  .disconnectBlocked = store_.disconnectBlockReason(display).has_value(),
                  .turnOnPending = display.isEnabled && pending && !store_.turnsBackOnAtRevert(display.id)});

    icon_->setDisplay(display);
    name_->setText(MenuRowRules::name(display, preferences));
    subtitle_->setText(MenuDetailRules::subtitle(display));

    options_->setVisible(visible.options);
    options_->setEnabled(!pending);
    if (visible.options) slider_->setDisplay(display);
    sections_->setVisible(visible.resolutions);
    if (visible.resolutions) sections_->setDisplay(display);

    hdrRow_->setVisible(visible.hdr);
    {
        const QSignalBlocker blocker(hdr_);
        hdr_->setChecked(display.hdr == HDRStatus::on);
    }

    mirrorRow_->setVisible(visible.mirror);
    {
        // Refilled only when the entries change (an open menu keeps its
        // highlight over the countdown's ticks); no selection when the source
        // is not among the choices, so that "Off" can still be picked.
        const auto choices = MenuDetailRules::mirrorChoices(others, preferences);
        QStringList titles;
        std::vector<std::string> ids;
        int selected = -1;
        for (const auto& choice : choices) {
            if (choice.id.empty() ? !display.mirrorSourceID : display.mirrorSourceID == choice.id) {
                selected = static_cast<int>(ids.size());
            }
            titles << choice.title;
            ids.push_back(choice.id);
        }
        mirrorIDs_ = std::move(ids);
        mirror_->setEntries(titles);
        mirror_->setSelectedIndex(selected);
    }

    powerRow_->setVisible(visible.power);
    powerNote_->setVisible(visible.powerFootnote);
    // The note under the switch is the switch's own description to a reader.
    const QString powerHelp = visible.powerFootnote ? powerNote_->text() : QString();
    if (power_->accessibleDescription() != powerHelp) power_->setAccessibleDescription(powerHelp);
    // The whole row, so its title dims with the switch.
    powerRow_->setEnabled(!pending);
    {
        const QSignalBlocker blocker(power_);
        power_->setChecked(display.isEnabled);
    }

    actions_->setVisible(visible.actions);
    actions_->setEnabled(!pending);
    setAsMain_->setVisible(visible.setAsMain);
}

}  // namespace lumenta
