#pragma once

#include "DisplayCore/Model/Display.h"

#include <QWidget>

#include <optional>

class QPushButton;

namespace lumenta {

class DisplayIconTile;
class ElidedLabel;

// One display in the sidebar: its picture, name and caption on one line each
// (cut with "…"), and for a display that is off a "Turn On" button. While the
// row is selected its texts take the highlighted-text tones.
class SidebarDisplayRow final : public QWidget {
    Q_OBJECT
public:
    explicit SidebarDisplayRow(QWidget* parent = nullptr);
    // `name` is the shown name; `canAct` is false while a change is pending.
    // What the row already shows is left alone.
    void show(const Display& display, const QString& name, const QString& caption, bool canAct);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    QPushButton* turnOnButton() const { return turnOn_; }
    QString name() const;
    QString caption() const;
    // "Name, caption": what a screen reader says for the row.
    QString spokenName() const;

signals:
    void turnOnClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Shown {
        Display display;
        QString name;
        QString caption;
        bool canAct = true;
        bool operator==(const Shown&) const = default;
    };
    void applyTones();

    DisplayIconTile* tile_ = nullptr;
    QWidget* main_ = nullptr;
    ElidedLabel* name_ = nullptr;
    ElidedLabel* caption_ = nullptr;
    QPushButton* turnOn_ = nullptr;
    std::optional<Shown> shown_;
    bool selected_ = false;
};

}  // namespace lumenta
