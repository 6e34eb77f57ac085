#pragma once

#include "LumentaApp/Kit/KitButton.h"

namespace lumenta {

// A symbol centred on a 28 × 28 circle; the circle is the click area. Its text
// (for assistive clients) is set with setAccessibleName.
class GlyphButton : public KitButton {
    Q_OBJECT
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol)
public:
    explicit GlyphButton(const QString& symbol, QWidget* parent = nullptr);

    QString symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    QRectF circle() const;
    QString symbol_;
};

}  // namespace lumenta
