#pragma once

#include <QColor>
#include <QWidget>

namespace lumenta {

// A card of the panel: a tint at a low opacity in a rounded rectangle of
// radius 10 behind its children. The tint follows the palette unless given.
class MenuCardFrame : public QWidget {
    Q_OBJECT
public:
    MenuCardFrame(double opacity, QWidget* parent = nullptr);
    void setTint(const QColor& tint);
    QColor tint() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double opacity_;
    QColor tint_;
};

}  // namespace lumenta
