#pragma once

#include "DisplayCore/Model/Display.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace lumenta {

class DisplayIconTile;
class ToneLabel;

// One display in the sidebar: its picture, name and caption, and for a display
// that is off a "Turn On" button.
class SidebarDisplayRow final : public QWidget {
    Q_OBJECT
public:
    explicit SidebarDisplayRow(QWidget* parent = nullptr);
    // `name` is the shown name; `canAct` is false while a change is pending.
    void show(const Display& display, const QString& name, const QString& caption, bool canAct);
    QPushButton* turnOnButton() const { return turnOn_; }

signals:
    void turnOnClicked();

private:
    DisplayIconTile* tile_;
    QWidget* main_;
    ToneLabel* name_;
    ToneLabel* caption_;
    QPushButton* turnOn_;
};

}  // namespace lumenta
