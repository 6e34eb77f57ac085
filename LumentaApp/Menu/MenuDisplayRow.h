#pragma once

#include "DisplayCore/Model/Display.h"

#include <QWidget>

#include <functional>

namespace lumenta {

class AppStore;
class Caption;
class DisplayIconTile;
class MenuBrightnessSlider;
class MenuRowButton;
class MiddleElidedText;

// One display in the panel's list: its picture, name and state caption (the
// whole header opens the display's page), and under it, while the display is
// on, its brightness slider.
class MenuDisplayRow : public QWidget {
    Q_OBJECT
public:
    MenuDisplayRow(AppStore& store, const Display& display, std::function<void()> openDetail,
                   QWidget* parent = nullptr);

    const Display& display() const { return display_; }
    void setDisplay(const Display& display);
    // Reads the state again (names, countdown); sends nothing.
    void refresh();
    // Reads the caption alone again (a countdown's next second); sends nothing.
    void refreshCaption();

    QString name() const;
    QString caption() const;
    MenuRowButton* header() const { return header_; }
    MenuBrightnessSlider* slider() const { return slider_; }

private:
    AppStore& store_;
    Display display_;
    MenuRowButton* header_ = nullptr;
    DisplayIconTile* icon_ = nullptr;
    MiddleElidedText* name_ = nullptr;
    Caption* caption_ = nullptr;
    QWidget* sliderBox_ = nullptr;
    MenuBrightnessSlider* slider_ = nullptr;
};

}  // namespace lumenta
