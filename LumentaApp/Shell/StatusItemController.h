#pragma once

#include "LumentaApp/QtPlatform/EscapeKeyMonitor.h"
#include "LumentaApp/QtPlatform/OutsideClickMonitor.h"
#include "LumentaApp/QtPlatform/StatusItem.h"
#include "LumentaApp/Shell/StatusPanel.h"

#include <QMetaObject>
#include <QObject>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QScreen;

namespace lumenta {

class AppStore;
class AppUpdater;
class MainQueue;

// The app's menu-bar presence: the status item, which shows the icon or the
// countdown of a pending change, and the panel that drops down under it when it
// is pressed. While the panel is open a click in another application closes it,
// and so does Escape while nothing is pending. Main thread only.
class StatusItemController final : public QObject {
    Q_OBJECT
public:
    StatusItemController(AppStore& store, AppUpdater& updater, MainQueue& queue, std::unique_ptr<StatusItem> item,
                         const StatusPanel::ContentFactory& makeContent, QObject* parent = nullptr);
    ~StatusItemController() override;

    // Anchors and shows the panel, starts watching for outside clicks and Escape.
    void open();
    // Stops watching, hides the panel and leaves the detail view (menuDetailID = none).
    void close();
    bool isOpen() const { return panel_->isVisible(); }

    StatusItem& item() { return *item_; }
    StatusPanel& panel() { return *panel_; }
    AppUpdater& updater() { return updater_; }
    // What tells of a click in another application while the panel is open.
    OutsideClickMonitor& outsideClicks() { return outsideClicks_; }

private:
    void toggle();
    void updateButton();
    void anchor();
    void anchorLater();
    void watchScreen(QScreen* screen);
    // Escape while the panel is the key window: true when it closed the panel.
    bool escapePressed();

    AppStore& store_;
    AppUpdater& updater_;
    MainQueue& queue_;
    std::unique_ptr<StatusItem> item_;
    std::unique_ptr<StatusPanel> panel_;
    OutsideClickMonitor outsideClicks_;
    EscapeKeyMonitor escapeKey_;
    std::optional<int64_t> shownSeconds_;
};

}  // namespace lumenta
