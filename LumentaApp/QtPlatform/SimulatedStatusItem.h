#pragma once

#include "LumentaApp/QtPlatform/StatusItem.h"

#include <QWidget>

#include <memory>

namespace lumenta {

// The status item where the desktop has no tray (and offscreen, in tests): a
// small frameless window at the top right of the primary screen, drawn like a
// menu-bar item. It grows to the left as its title widens.
class SimulatedStatusItem final : public StatusItem {
    Q_OBJECT
public:
    static constexpr int kHeight = 24;
    static constexpr int kRightMargin = 8;

    explicit SimulatedStatusItem(QObject* parent = nullptr);
    ~SimulatedStatusItem() override;

    std::optional<QRect> geometry() const override;
    void show() override;
    // The item's window, for placement checks and pictures.
    QWidget* window() const;

protected:
    void appearanceChanged() override;

private:
    class View;
    void place();
    std::unique_ptr<View> view_;
};

}  // namespace lumenta
