#include "LumentaApp/MainWindow/SidebarDisplayRow.h"

#include "LumentaApp/Kit/KitAccessibility.h"
#include "LumentaApp/Kit/DisplayIconTile.h"
#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/MainWindow/FormRows.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumenta {
namespace {

constexpr double kOffOpacity = 0.6;
constexpr double kSelectedCaptionOpacity = 0.8;

}  // namespace

SidebarDisplayRow::SidebarDisplayRow(QWidget* parent) : QWidget(parent) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(8, 3, 8, 3);
    line->setSpacing(4);
    main_ = new QWidget(this);
    auto* mainLine = new QHBoxLayout(main_);
    mainLine->setContentsMargins(0, 0, 0, 0);
    mainLine->setSpacing(10);
    tile_ = new DisplayIconTile(main_);
    tile_->setTileSize(24);
    KitAccessibility::markDecorative(tile_);
    mainLine->addWidget(tile_);
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    name_ = new ElidedLabel({}, main_);
    name_->setObjectName("rowName");
    name_->setMaximumLines(1);
    caption_ = new ElidedLabel({}, main_);
    caption_->setObjectName("rowCaption");
    caption_->setMaximumLines(1);
    caption_->setTextFont(Look::font(Look::TextStyle::caption));
    // Monospaced digits, as the menu panel's caption: a new mode does not shift the line.
    caption_->setTabularDigits(true);
    // A long name gives way (elides) before the button does.
    for (ElidedLabel* label : {name_, caption_}) FormRows::letShrink(label);
    column->addWidget(name_);
    column->addWidget(caption_);
    mainLine->addLayout(column, 1);
    line->addWidget(main_, 1);
    turnOn_ = new QPushButton(QStringLiteral("Turn On"), this);
    turnOn_->setFont(Look::font(Look::TextStyle::caption));
    turnOn_->setFocusPolicy(Qt::TabFocus);
    turnOn_->hide();
    line->addWidget(turnOn_);
    auto* effect = new QGraphicsOpacityEffect(main_);
    effect->setOpacity(1);
    main_->setGraphicsEffect(effect);
    connect(turnOn_, &QPushButton::clicked, this, &SidebarDisplayRow::turnOnClicked);
    applyTones();
}

void SidebarDisplayRow::show(const Display& display, const QString& name, const QString& caption, bool canAct) {
    const Shown next{display, name, caption, canAct};
    if (shown_ == next) return;
    const bool enabledChanged = !shown_ || shown_->display.isEnabled != display.isEnabled;
    shown_ = next;
    tile_->setDisplay(display);
    name_->setText(name);
    caption_->setText(caption);
    const QString spoken = spokenName();
    if (main_->accessibleName() != spoken) main_->setAccessibleName(spoken);
    const QString id = QStringLiteral("turnOn:") + QString::fromStdString(display.id);
    if (turnOn_->objectName() != id) turnOn_->setObjectName(id);
    const QString tip = QStringLiteral("Turn on ") + name;
    if (turnOn_->toolTip() != tip) {
        turnOn_->setToolTip(tip);
        turnOn_->setAccessibleName(tip);
    }
    if (turnOn_->isHidden() == !display.isEnabled) turnOn_->setVisible(!display.isEnabled);
    if (turnOn_->isEnabled() != canAct) turnOn_->setEnabled(canAct);
    if (enabledChanged) applyTones();
}

QString SidebarDisplayRow::name() const { return name_->text(); }
QString SidebarDisplayRow::caption() const { return caption_->text(); }

QString SidebarDisplayRow::spokenName() const {
    if (caption_->text().isEmpty()) return name_->text();
    return name_->text() + QStringLiteral(", ") + caption_->text();
}

void SidebarDisplayRow::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    applyTones();
}

void SidebarDisplayRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyTones();
}

void SidebarDisplayRow::applyTones() {
    const bool off = shown_ && !shown_->display.isEnabled;
    auto* effect = static_cast<QGraphicsOpacityEffect*>(main_->graphicsEffect());
    if (selected_) {
        // On the highlight the normal tones are dark on blue: use the highlighted text.
        const QColor text = palette().color(QPalette::HighlightedText);
        name_->setColour(text);
        caption_->setColour(Look::faded(text, kSelectedCaptionOpacity));
        effect->setOpacity(1.0);
    } else {
        name_->setTone(Look::Tone::primary);
        caption_->setTone(Look::Tone::secondary);
        effect->setOpacity(off ? kOffOpacity : 1.0);
    }
}

}  // namespace lumenta
