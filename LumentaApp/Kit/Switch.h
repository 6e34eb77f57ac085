#pragma once

#include <QAbstractButton>

namespace lumenta {

// An on/off switch. A person's click, Space, or an assistive client's toggle
// emits `toggled`; setting the state from code under a QSignalBlocker does not.
class Switch : public QAbstractButton {
    Q_OBJECT
public:
    explicit Switch(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override { return rect().contains(position); }
};

}  // namespace lumenta
