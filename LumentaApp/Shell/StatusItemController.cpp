/*
 * Ties the menu-bar item and its drop-down panel to the store, the screens and the main queue. The
 * constructor links the store's countdown to the item's appearance, links each screen, item
 * geometry or primary-screen change to a deferred re-anchoring, and makes pressing the item toggle
 * the panel. open() and close() are a pair: open anchors and presents the panel and starts the
 * outside-click and Escape monitors, and close stops both monitors, hides the panel and clears the
 * store's menu detail. Work that follows a signal is posted to the main queue, so it runs on a
 * later turn.
 */
#include "LumentaApp/Shell/StatusItemController.h"

#include "LumentaApp/State/AppStore.h"
#include "LumentaApp/State/AppUpdater.h"
#include "LumentaApp/State/MainQueue.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace lumenta {

// escapeKey_ gets a callback to escapePressed(), whose result tells whether the panel took the
// key.
StatusItemController::StatusItemController(AppStore& store, AppUpdater& updater, MainQueue& queue,
                                           std::unique_ptr<StatusItem> item,
                                           const StatusPanel::ContentFactory& makeContent, QObject* parent)
    : QObject(parent),
      store_(store),
      updater_(updater),
      queue_(queue),
      item_(std::move(item)),
      escapeKey_([this] { return escapePressed(); }) {
    item_->setAccessibleName(QStringLiteral("Lumenta"));
    connect(item_.get(), &StatusItem::pressed, this, &StatusItemController::toggle);
    // Seeding shownSeconds_ from the store means a first signal that carries the same value is
    // dropped by the check below.
    shownSeconds_ = store_.pendingSeconds();
    updateButton();

    // Duplicates are dropped; the item is updated on a later turn, when the new value is in place.
    connect(&store_, &AppStore::pendingSecondsChanged, this, [this] {
        // For example, two signals that both report 5 seconds: the second one compares equal and
        // posts nothing.
        if (store_.pendingSeconds() == shownSeconds_) return;
        shownSeconds_ = store_.pendingSeconds();
        queue_.post(this, [this] { updateButton(); });
    });

    // The panel stays under the item when the screens change or the item moves.
    for (QScreen* screen : QGuiApplication::screens()) watchScreen(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watchScreen(screen);
        anchorLater();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &StatusItemController::anchorLater);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &StatusItemController::anchorLater);
    connect(item_.get(), &StatusItem::geometryChanged, this, &StatusItemController::anchorLater);

    // The panel's callbacks hold a QPointer, not this, so a dismiss or resize that arrives after
    // the controller is gone does nothing.
    QPointer<StatusItemController> self(this);
    panel_ = std::make_unique<StatusPanel>(queue_, makeContent, [self] {
        if (self) self->close();
    });
    panel_->onResize = [self] {
        if (self) self->anchor();
    };
    // The close is posted to the main queue, not run inside the monitor's own signal.
    connect(&outsideClicks_, &OutsideClickMonitor::clickedOutside, this, [this] {
        queue_.post(this, [this] { close(); });
    });
    item_->show();
}

// The monitors are stopped here too, because the controller can be destroyed while the panel is
// open.
StatusItemController::~StatusItemController() {
    outsideClicks_.stop();
    escapeKey_.stop();
}

void StatusItemController::open() {
    // The panel is anchored under the item's current geometry before it is presented.
    panel_->window().anchorUnder(item_->geometry());
    panel_->window().present();
    item_->setHighlighted(true);
    outsideClicks_.start();
    escapeKey_.start();
}

void StatusItemController::close() {
    outsideClicks_.stop();
    escapeKey_.stop();
    panel_->window().hide();
    item_->setHighlighted(false);
    // Each close clears the menu detail, so no detail stays selected while the panel is hidden.
    store_.setMenuDetailID(std::nullopt);
}

void StatusItemController::toggle() {
    if (isOpen()) {
        close();
    } else {
        open();
    }
}

void StatusItemController::updateButton() { item_->apply(StatusItemAppearance::forPendingSeconds(store_.pendingSeconds())); }

void StatusItemController::anchor() { panel_->window().keepAnchored(item_->geometry()); }

// Each signal posts its own step, and each step checks isOpen() again, so a closed panel is never
// moved.
void StatusItemController::anchorLater() {
    queue_.post(this, [this] {
        if (isOpen()) anchor();
    });
}

void StatusItemController::watchScreen(QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &StatusItemController::anchorLater);
    connect(screen, &QScreen::availableGeometryChanged, this, &StatusItemController::anchorLater);
}

bool StatusItemController::escapePressed() {
    // Returns false, leaving the key alone, when the panel is hidden or is not the active window.
    // Any value in pendingSeconds(), zero included, also leaves the key to the content.
    if (!isOpen() || !panel_->window().isActiveWindow()) return false;
    // While a change waits for the user, Escape belongs to the content (it may revert).
    if (store_.pendingSeconds()) return false;
    close();
    return true;
}

}  // namespace lumenta
