#pragma once

#include <QPushButton>

namespace lumenta {

// A push button without a bevel (a toolbar's symbol, a quiet "Delete…" in a
// row). The platform style draws its focus ring on the bevel, so a flat
// button would take focus without showing it; this one draws the kit's ring
// itself whenever the keyboard is in use.
class FlatButton : public QPushButton {
    Q_OBJECT
public:
    explicit FlatButton(const QString& text = {}, QWidget* parent = nullptr);
    explicit FlatButton(QWidget* parent) : FlatButton(QString(), parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace lumenta
