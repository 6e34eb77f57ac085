#include "LumentaApp/Menu/MenuDisplayRow.h"

#include "LumentaApp/Kit/Caption.h"
#include "LumentaApp/Kit/DisplayIconTile.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"
#include "LumentaApp/Kit/SymbolView.h"
#include "LumentaApp/Menu/MenuBrightnessSlider.h"
#include "LumentaApp/Menu/MenuRowButton.h"
#include "LumentaApp/Menu/MenuRowRules.h"
#include "LumentaApp/Menu/MiddleElidedText.h"
#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/Kit/WidgetRetirement.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace lumenta {

namespace {
constexpr double kIconSize = 26;
constexpr int kHeaderSpacing = 10;
constexpr int kSliderInsetX = 6;
}  // namespace

MenuDisplayRow::MenuDisplayRow(AppStore& store, const Display& display, std::function<void()> openDetail,
                               QWidget* parent)
    : QWidget(parent), store_(store), display_(display) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    header_ = new MenuRowButton(this);
    header_->setObjectName(QStringLiteral("openDetail:") + QString::fromStdString(display.id));
    auto* line = new QHBoxLayout(header_);
    line->setContentsMargins(metrics::kItemInsetX, metrics::kItemInsetY, metrics::kItemInsetX, metrics::kItemInsetY);
    line->setSpacing(kHeaderSpacing);
    icon_ = new DisplayIconTile(display, kIconSize, header_);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    name_ = new MiddleElidedText({}, header_);
    name_->setTextFont(Look::font(Look::TextStyle::body, QFont::DemiBold));
    caption_ = new Caption({}, header_);
    caption_->setObjectName(QStringLiteral("rowCaption"));
    caption_->setMaximumLines(1);
    // A countdown in the caption keeps its width from one second to the next.
    caption_->setTabularDigits(true);
    texts->addWidget(name_);
    texts->addWidget(caption_);
    auto* chevron = new SymbolView(QStringLiteral("chevron.right"), metrics::kCaptionFont, header_);
    chevron->setTone(Look::Tone::tertiary);
    chevron->setWeight(1.5);
    line->addWidget(icon_);
    line->addLayout(texts, 1);
    line->addSpacing(4);
    line->addWidget(chevron);
    for (QWidget* child : {static_cast<QWidget*>(icon_), static_cast<QWidget*>(name_),
                           static_cast<QWidget*>(caption_), static_cast<QWidget*>(chevron)}) {
        header_->adopt(child);
    }
    connect(header_, &QAbstractButton::clicked, this, [open = std::move(openDetail)] {
        if (open) open();
    });
    layout->addWidget(header_);

    sliderBox_ = new QWidget(this);
    auto* sliderLayout = new QVBoxLayout(sliderBox_);
    sliderLayout->setContentsMargins(kSliderInsetX, 0, kSliderInsetX, 0);
    layout->addWidget(sliderBox_);
    refresh();
}

void MenuDisplayRow::setDisplay(const Display& display) {
    display_ = display;
    refresh();
}

QString MenuDisplayRow::name() const { return name_->text(); }
QString MenuDisplayRow::caption() const { return caption_->text(); }

void MenuDisplayRow::refreshCaption() {
    const QString caption =
        MenuRowRules::caption(display_, store_.displays(), store_.preferences(), store_.pendingSeconds(),
                              store_.turnsBackOnAtRevert(display_.id));
    caption_->setText(caption);
    const QString label = MenuRowRules::accessibilityLabel(name_->text(), caption);
    if (header_->accessibleName() != label) header_->setAccessibleName(label);
}

void MenuDisplayRow::refresh() {
    icon_->setDisplay(display_);
    name_->setText(MenuRowRules::name(display_, store_.preferences()));
    name_->setTone(display_.isEnabled ? Look::Tone::primary : Look::Tone::secondary);
    refreshCaption();
    header_->setAccessibleDescription(MenuRowRules::hint(display_.isEnabled));
    header_->setToolTip({});

    if (display_.isEnabled) {
        if (!slider_) {
            slider_ = new MenuBrightnessSlider(store_, display_, sliderBox_);
            sliderBox_->layout()->addWidget(slider_);
        } else {
            slider_->setDisplay(display_);
        }
    } else if (slider_) {
        retireWidget(slider_);
        slider_ = nullptr;
    }
    sliderBox_->setVisible(slider_ != nullptr);
}

}  // namespace lumenta
