#pragma once

#include "LumentaApp/Menu/MenuCardFrame.h"
#include "LumentaApp/Menu/MenuPanelRules.h"

#include <QAbstractButton>

#include <cstdint>

namespace lumenta {

class AppStore;
class ElidedLabel;
class MenuCardButton;
class RollingDigits;

// The keep-or-revert card: a countdown with "Revert" and "Keep", or, once the
// automatic restore failed, "Try Again" and "Keep Current". In its panel,
// Escape acts as the leading button, and Return as the trailing one unless the
// focus is on another push button (see AnswerKeys).
class MenuPendingCard : public MenuCardFrame {
    Q_OBJECT
public:
    explicit MenuPendingCard(AppStore& store, QWidget* parent = nullptr);

    void setSeconds(int64_t seconds);
    const MenuPanelRules::PendingTexts& texts() const { return texts_; }
    QAbstractButton* leading() const;
    QAbstractButton* trailing() const;

private:
    AppStore& store_;
    MenuPanelRules::PendingTexts texts_;
    int64_t seconds_ = 0;
    ElidedLabel* title_ = nullptr;
    // The seconds: digits of one width that roll as they count down.
    RollingDigits* subtitle_ = nullptr;
    MenuCardButton* leading_ = nullptr;
    MenuCardButton* trailing_ = nullptr;
};

}  // namespace lumenta
