#pragma once

#include "LumentaApp/Kit/KitButton.h"

namespace lumenta {

// A short action on a capsule, optionally led by a symbol ("pip.enter"); the
// capsule is the click area.
class CapsuleButton : public KitButton {
    Q_OBJECT
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol)
public:
    explicit CapsuleButton(const QString& title, QWidget* parent = nullptr);

    QString symbol() const { return symbol_; }
    // A name SymbolPainter knows, or empty for none.
    void setSymbol(const QString& symbol);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    // The symbol's side, in the label's line height.
    int symbolSide() const;
    QString symbol_;
};

}  // namespace lumenta
