#pragma once

#include "LumentaApp/Kit/KitButton.h"

namespace lumenta {

// A full-width, menu-like row: a symbol in an 18-wide column, the title, and
// optionally a trailing symbol. The whole row is clickable, the empty middle too.
class ItemButton : public KitButton {
    Q_OBJECT
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol)
public:
    ItemButton(const QString& title, const QString& symbol, QWidget* parent = nullptr);

    QString symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);
    // Empty for none.
    QString trailingSymbol() const { return trailing_; }
    void setTrailingSymbol(const QString& symbol);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QString trailing_;
};

}  // namespace lumenta
