#pragma once

#include "LumentaApp/State/AppPage.h"

#include <QWidget>

namespace lumenta {

class SymbolView;
class ToneLabel;

// One page in the sidebar: its symbol in a 24 × 24 frame and its title, in the
// highlighted-text tones while the row is selected.
class SidebarPageRow final : public QWidget {
    Q_OBJECT
public:
    explicit SidebarPageRow(AppPage page, QWidget* parent = nullptr);
    // The symbol of the page's row.
    static QString symbol(AppPage page);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTones();

    SymbolView* icon_;
    ToneLabel* title_;
    bool selected_ = false;
};

}  // namespace lumenta
