#pragma once

#include "LumentaApp/QtPlatform/FloatingPanel.h"

namespace lumenta {

// The menu-bar panel's window. Its own class so that the window is known by its
// class name (which contains "StatusPanel"), as the snapshot run looks it up.
class StatusPanelWindow final : public FloatingPanel {
    Q_OBJECT
public:
    using FloatingPanel::FloatingPanel;
};

}  // namespace lumenta
