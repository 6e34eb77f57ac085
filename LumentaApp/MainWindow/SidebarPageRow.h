#pragma once

#include "LumentaApp/State/AppPage.h"

#include <QWidget>

namespace lumenta {

// One page in the sidebar: its symbol in a 24 × 24 frame and its title.
class SidebarPageRow final : public QWidget {
    Q_OBJECT
public:
    explicit SidebarPageRow(AppPage page, QWidget* parent = nullptr);
    // The symbol of the page's row.
    static QString symbol(AppPage page);
};

}  // namespace lumenta
