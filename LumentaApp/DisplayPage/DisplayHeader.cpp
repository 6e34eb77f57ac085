#include "LumentaApp/DisplayPage/DisplayHeader.h"

#include "DisplayCore/Scaling/ExtendedScaling.h"
#include "LumentaApp/DisplayPage/PageText.h"
#include "LumentaApp/DisplayPage/ScreenGlyph.h"
#include "LumentaApp/Kit/Badge.h"
#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/CapsuleButton.h"
#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/KitAccessibility.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/ShownText.h"
#include "LumentaApp/Kit/Switch.h"
#include "LumentaApp/State/AppStore.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace lumenta {

DisplayHeader::DisplayHeader(AppStore& store, QWidget* parent) : QWidget(parent), store_(store) {
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 8, 0, 8);
    line->setSpacing(18);
    glyph_ = new ScreenGlyph(this);
    KitAccessibility::markDecorative(glyph_);
    line->addWidget(glyph_, 0, Qt::AlignVCenter);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    name_ = new ElidedLabel({}, this);
    name_->setObjectName("displayName");
    QFont titleFont = Look::font(Look::TextStyle::title3, QFont::DemiBold);
    titleFont.setPixelSize(17);
    name_->setTextFont(titleFont);
    name_->setMaximumLines(1);
    titleLine->addWidget(name_, 0);
    badges_ = new QHBoxLayout;
    badges_->setSpacing(8);
    // Every badge exists once and is shown while its condition holds, so a
    // refresh with nothing new touches none of them.
    for (const char* text : {"Main", "Mirrored", "More Space", "HDR", "Off"}) {
        auto* view = new Badge(QString::fromUtf8(text), QColor(), this);
        view->setObjectName(QStringLiteral("badge:%1").arg(QString::fromUtf8(text)));
        view->setVisible(false);
        badges_->addWidget(view);
        badgeViews_.push_back(view);
    }
    tintBadges();
    titleLine->addLayout(badges_);
    titleLine->addStretch(1);
    column->addLayout(titleLine);

    summary_ = new ElidedLabel({}, this);
    summary_->setObjectName("summary");
    summary_->setTone(Look::Tone::secondary);
    summary_->setMaximumLines(1);
    column->addWidget(summary_);

    actions_ = new QWidget(this);
    auto* buttons = new QHBoxLayout(actions_);
    buttons->setContentsMargins(0, 6, 0, 0);
    buttons->setSpacing(8);
    setAsMain_ = new CapsuleButton(QStringLiteral("Set as Main"), actions_);
    setAsMain_->setObjectName("setAsMain");
    setAsMain_->setSymbol(QStringLiteral("menubar.rectangle"));
    setAsMain_->setToolTip(QStringLiteral("The main display shows the menu bar and Dock."));
    connect(setAsMain_, &QAbstractButton::clicked, this, [this] { store_.makeMain(display_); });
    pip_ = new CapsuleButton(QStringLiteral("Picture in Picture"), actions_);
    pip_->setObjectName("pictureInPicture");
    connect(pip_, &QAbstractButton::clicked, this, &DisplayHeader::pictureInPicture);
    buttons->addWidget(setAsMain_);
    buttons->addWidget(pip_);
    buttons->addStretch(1);
    column->addWidget(actions_);
    line->addLayout(column, 1);
    line->addSpacing(12);

    power_ = new QWidget(this);
    power_->setObjectName("powerSwitch");
    auto* powerLine = new QHBoxLayout(power_);
    powerLine->setContentsMargins(0, 0, 0, 0);
    powerLine->setSpacing(8);
    auto* powerLabel = new ElidedLabel(QStringLiteral("Display"), power_);
    powerLabel->setTextFont(Look::font(Look::TextStyle::callout));
    powerLabel->setTone(Look::Tone::secondary);
    powerLabel->setMaximumLines(1);
    powerLabel->setFixedWidth(QFontMetrics(Look::font(Look::TextStyle::callout)).horizontalAdvance(powerLabel->text()) + 2);
    powerSwitch_ = new Switch(power_);
    powerSwitch_->setObjectName("displayOn");
    powerSwitch_->setAccessibleName(QStringLiteral("Display On"));
    powerLine->addWidget(powerLabel);
    powerLine->addWidget(powerSwitch_);
    connect(powerSwitch_, &QAbstractButton::toggled, this, [this](bool on) {
        if (on) store_.reconnect(display_);
        else store_.disconnect(display_);
        const QSignalBlocker blocker(powerSwitch_);
        powerSwitch_->setChecked(display_.isEnabled);
    });
    line->addWidget(power_, 0, Qt::AlignVCenter);
}

QString DisplayHeader::summary(const Display& display) {
    const QString kind = display.isBuiltIn ? QStringLiteral("Built-in") : QStringLiteral("External");
    if (!display.isEnabled) return kind + QStringLiteral(" · Off until you turn it on or quit Lumenta");
    if (!display.currentMode) return kind;
    const DisplayMode& mode = *display.currentMode;
    return kind + QStringLiteral(" · %1 × %2").arg(mode.width).arg(mode.height) +
           (mode.isHiDPI() ? QStringLiteral(" HiDPI") : QString()) + QStringLiteral(" · ") +
           PageText::refreshTitle(mode);
}

void DisplayHeader::update(const Display& display) {
    display_ = display;
    const bool pending = store_.hasPendingChange();
    const size_t connected = store_.connectedDisplays().size();
    glyph_->setDisplay(display);
    const QString name = PageText::shownName(store_, display);
    if (name != name_->text()) {
        name_->setText(name);
        // A short name is shown whole; a long one gives way down to kNameWidth and elides.
        name_->setMinimumWidth(std::min(QFontMetrics(name_->font()).horizontalAdvance(ShownText::cut(name)) + 4, kNameWidth));
    }
    const bool shows[] = {display.isMain, display.mirrorSourceID.has_value(),
                          display.currentMode && isExtendedScaling(*display.currentMode), display.hdr == HDRStatus::on,
                          !display.isEnabled};
    for (size_t i = 0; i < badgeViews_.size(); ++i) badgeViews_[i]->setVisible(shows[i]);

    summary_->setText(summary(display));

    const bool offersMain = display.isEnabled && !display.isMain && connected >= 2;
    const bool offersPip = display.isEnabled && !store_.simulated();
    setAsMain_->setVisible(offersMain);
    setAsMain_->setEnabled(!display.mirrorSourceID && !pending);
    pipShowing_ = store_.captureDisplayID() == display.id;
    pip_->setVisible(offersPip);
    if (pipShowing_) {
        pip_->setText(QStringLiteral("Stop Picture in Picture"));
        pip_->setSymbol(QStringLiteral("pip.exit"));
        setToolTipOnce(pip_, QStringLiteral("Close the floating view of this screen"));
        pip_->setEnabled(true);
    } else {
        pip_->setText(QStringLiteral("Picture in Picture"));
        pip_->setSymbol(QStringLiteral("pip.enter"));
        setToolTipOnce(pip_, QStringLiteral(
                                 "Open a live, floating view of this screen. Requires Screen Recording permission."));
        pip_->setEnabled(!store_.captureBusy());
    }
    actions_->setVisible(offersMain || offersPip);

    const bool showsPower = !display.isEnabled || !store_.disconnectBlockReason(display);
    power_->setVisible(showsPower);
    power_->setEnabled(!pending);
    const QString powerTip = display.isEnabled
                                 ? QStringLiteral("Turn off %1. Windows move to your other displays; it turns back on "
                                                  "after 20 seconds unless you keep the change.")
                                       .arg(name)
                                 : QStringLiteral("Turn on %1").arg(name);
    // Over the label and the switch alike; on the switch itself it is also
    // what a screen reader gives as the switch's description.
    setToolTipOnce(power_, powerTip);
    setToolTipOnce(powerSwitch_, powerTip);
    const QSignalBlocker blocker(powerSwitch_);
    powerSwitch_->setChecked(display.isEnabled);
}

void DisplayHeader::setToolTipOnce(QWidget* widget, const QString& text) {
    if (widget->toolTip() != text) widget->setToolTip(text);
}

void DisplayHeader::tintBadges() {
    const QColor accent = Brand::accent(palette());
    const QColor secondary = Look::tone(palette(), Look::Tone::secondary);
    const QColor tints[] = {accent, secondary, accent, QColor(255, 149, 0), secondary};
    for (size_t i = 0; i < badgeViews_.size(); ++i)
        if (badgeViews_[i]->tint() != tints[i]) badgeViews_[i]->setTint(tints[i]);
}

void DisplayHeader::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) tintBadges();
}

void DisplayHeader::pictureInPicture() {
    if (pipShowing_) {
        store_.pip().stop();
        return;
    }
    store_.startPIP(display_);
}

}  // namespace lumenta
