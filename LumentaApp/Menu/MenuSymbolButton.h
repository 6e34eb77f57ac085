#pragma once

#include <QAbstractButton>

namespace lumenta {

// A borderless button that is just a small symbol in the secondary tone (the
// dismiss cross of a message card).
class MenuSymbolButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString symbol READ symbol)
public:
    MenuSymbolButton(const QString& symbol, int size, QWidget* parent = nullptr);
    QString symbol() const { return symbol_; }
    QSize sizeHint() const override { return {size_ + 4, size_ + 4}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    int size_;
};

}  // namespace lumenta
