#pragma once

#include "LumentaApp/Menu/MenuCardFrame.h"

#include <functional>

namespace lumenta {

class ElidedLabel;
class MenuSymbolButton;
class SymbolView;

// A message card: a tinted symbol, up to four lines of text and a dismiss cross.
class MenuMessage : public MenuCardFrame {
    Q_OBJECT
public:
    MenuMessage(QWidget* parent = nullptr);

    void setMessage(const QString& text, const QString& icon, const QColor& tint, std::function<void()> dismiss);
    QString text() const;
    QString icon() const;
    MenuSymbolButton* dismissButton() const { return dismissButton_; }

private:
    SymbolView* symbol_ = nullptr;
    ElidedLabel* text_ = nullptr;
    MenuSymbolButton* dismissButton_ = nullptr;
    std::function<void()> dismiss_;
};

}  // namespace lumenta
