#include "LumentaApp/MainWindow/SidebarDisplayRow.h"

#include "LumentaApp/Kit/DisplayIconTile.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/MainWindow/ToneLabel.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumenta {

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
    mainLine->addWidget(tile_);
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    name_ = new ToneLabel({}, main_);
    name_->setObjectName("rowName");
    caption_ = new ToneLabel({}, main_);
    caption_->setObjectName("rowCaption");
    caption_->setTone(Look::Tone::secondary);
    QFont captionFont = Look::font(Look::TextStyle::caption);
    captionFont.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    caption_->setFont(captionFont);
    column->addWidget(name_);
    column->addWidget(caption_);
    mainLine->addLayout(column, 1);
    line->addWidget(main_, 1);
    turnOn_ = new QPushButton(QStringLiteral("Turn On"), this);
    turnOn_->setFont(Look::font(Look::TextStyle::caption));
    turnOn_->setFocusPolicy(Qt::TabFocus);
    line->addWidget(turnOn_);
    auto* effect = new QGraphicsOpacityEffect(main_);
    effect->setOpacity(1);
    main_->setGraphicsEffect(effect);
    connect(turnOn_, &QPushButton::clicked, this, &SidebarDisplayRow::turnOnClicked);
}

void SidebarDisplayRow::show(const Display& display, const QString& name, const QString& caption, bool canAct) {
    tile_->setDisplay(display);
    name_->setText(name);
    caption_->setText(caption);
    main_->setAccessibleName(name + QStringLiteral(", ") + caption);
    static_cast<QGraphicsOpacityEffect*>(main_->graphicsEffect())->setOpacity(display.isEnabled ? 1.0 : 0.6);
    turnOn_->setObjectName(QStringLiteral("turnOn:") + QString::fromStdString(display.id));
    turnOn_->setToolTip(QStringLiteral("Turn on ") + name);
    turnOn_->setVisible(!display.isEnabled);
    turnOn_->setEnabled(canAct);
}

}  // namespace lumenta
