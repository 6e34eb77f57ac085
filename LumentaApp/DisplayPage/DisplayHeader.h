#pragma once

#include "DisplayCore/Model/Display.h"

#include <QWidget>

#include <vector>

class QHBoxLayout;

namespace lumenta {

class AppStore;
class Badge;
class CapsuleButton;
class ElidedLabel;
class ScreenGlyph;
class Switch;

// The top of a display's page: its picture, name and badges, a one-line
// summary, the "Set as Main" and picture-in-picture buttons and the power switch.
class DisplayHeader : public QWidget {
    Q_OBJECT
public:
    DisplayHeader(AppStore& store, QWidget* parent = nullptr);
    // Shows the display as the store now reports it; sends nothing.
    void update(const Display& display);

    // "External · 2560 × 1440 HiDPI · 60 Hz", "Built-in", "External · Off until …".
    static QString summary(const Display& display);

protected:
    void changeEvent(QEvent* event) override;

private:
    // The room the name keeps beside the badges before it elides.
    static constexpr int kNameWidth = 160;
    void pictureInPicture();
    void tintBadges();
    static void setToolTipOnce(QWidget* widget, const QString& text);

    AppStore& store_;
    Display display_;
    ScreenGlyph* glyph_;
    ElidedLabel* name_;
    QHBoxLayout* badges_;
    // "Main", "Mirrored", "More Space", "HDR", "Off", in that order.
    std::vector<Badge*> badgeViews_;
    ElidedLabel* summary_;
    QWidget* actions_;
    CapsuleButton* setAsMain_;
    CapsuleButton* pip_;
    bool pipShowing_ = false;
    QWidget* power_;
    Switch* powerSwitch_;
};

}  // namespace lumenta
