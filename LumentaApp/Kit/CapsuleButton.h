#pragma once

#include "LumentaApp/Kit/KitButton.h"

namespace lumenta {

// A short action on a capsule; the capsule is the click area.
class CapsuleButton : public KitButton {
    Q_OBJECT
public:
    explicit CapsuleButton(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;
};

}  // namespace lumenta
