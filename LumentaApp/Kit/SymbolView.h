#pragma once

#include "LumentaApp/Kit/Look.h"

#include <QWidget>

#include <optional>

namespace lumenta {

// One symbol in a square, in a tone of the foreground colour or a colour of its
// own. The name is the widget's `symbol` property, so tests and tools can read
// which symbol a view shows.
class SymbolView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString symbol READ symbol WRITE setSymbol)
public:
    explicit SymbolView(const QString& symbol = {}, int size = 16, QWidget* parent = nullptr);

    QString symbol() const { return symbol_; }
    void setSymbol(const QString& symbol);
    void setSymbolSize(int size);
    void setTone(Look::Tone tone);
    void setColour(const QColor& colour);
    void setWeight(double weight);

    QSize sizeHint() const override { return {size_, size_}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    int size_ = 16;
    Look::Tone tone_ = Look::Tone::primary;
    std::optional<QColor> colour_;
    double weight_ = 1.0;
};

}  // namespace lumenta
