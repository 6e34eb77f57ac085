/*
 * Runs the scripted snapshot session as a chain of timed steps on the store's queue. Each step
 * changes one thing, such as the selection, the panel or a detail. It then waits, captures a
 * window to a PNG in the folder and calls the Next continuation it was given. Every callback holds
 * a shared_ptr to the run, so the run lives until its last step. The order is fixed: a first wait,
 * the main-window scenes, the panel scenes, the demo arrangement, and the window checks, which
 * print their results and may quit. Each host member is checked before it is used.
 */
#include "LumentaApp/Snapshots/SnapshotRun.h"

#include "LumentaApp/Snapshots/UISnapshotter.h"
#include "LumentaApp/State/AppStore.h"

#include <QRect>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace lumenta {

namespace {

// A point within the 32-bit desktop, or none when the sum left it.
std::optional<DisplayOrigin> originAt(int64_t x, int64_t y) {
    // The bounds are widened to int64 so a sum that has left the 32-bit range is caught, not
    // wrapped. For example, x = INT32_MIN − 1920 is below low, so no origin is returned.
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    if (x < low || x > high || y < low || y > high) return std::nullopt;
    return DisplayOrigin{.x = static_cast<int32_t>(x), .y = static_cast<int32_t>(y)};
}

const char* flag(bool value) { return value ? "true" : "false"; }

// Returns a copy, so it outlives the vector passed in, which callers take fresh from the store.
std::optional<Display> displayWithID(const std::vector<Display>& displays, const std::string& id) {
    const auto found = std::find_if(displays.begin(), displays.end(), [&](const Display& d) { return d.id == id; });
    if (found == displays.end()) return std::nullopt;
    return *found;
}

}  // namespace

SnapshotRun::SnapshotRun(AppStore& store, SnapshotHost host, std::filesystem::path folder)
    : store_(store), host_(std::move(host)), folder_(std::move(folder)) {}

void SnapshotRun::start() {
    // shared_from_this needs the run to be owned by a shared_ptr before start() is called.
    wait(kStartWait, [self = shared_from_this()] { self->mainScenes(); });
}

void SnapshotRun::wait(double seconds, Next next) {
    // The store is the context: the run ends quietly when the store is gone.
    store_.queue().after(seconds, &store_, std::move(next));
}

void SnapshotRun::line(const std::string& text) const {
    // The line feed is added here, so writeLine receives the whole line for its single write.
    const std::string whole = text + "\n";
    if (host_.writeLine) {
        host_.writeLine(whole);
    } else {
        UISnapshotter::writeStandardError(whole);
    }
}

std::vector<QWidget*> SnapshotRun::windows() const { return host_.windows ? host_.windows() : std::vector<QWidget*>{}; }

QWidget* SnapshotRun::mainWindow() const { return UISnapshotter::mainWindow(windows()); }

QWidget* SnapshotRun::statusPanel() const { return UISnapshotter::statusPanel(windows()); }

void SnapshotRun::capture(QWidget* window, const std::string& fileName) const {
    // Capture messages are passed on as given, without an added line feed.
    UISnapshotter::capture(window, folder_ / fileName, [this](const std::string& text) {
        if (host_.writeLine) {
            host_.writeLine(text);
        } else {
            UISnapshotter::writeStandardError(text);
        }
    });
}

// Without a status item or its open callback, this does nothing; closePanel behaves the same way.
void SnapshotRun::openPanel() const {
    if (host_.statusItem && host_.statusItem->open) host_.statusItem->open();
}

void SnapshotRun::closePanel() const {
    if (host_.statusItem && host_.statusItem->close) host_.statusItem->close();
}

// ---- main-window scenes ----

void SnapshotRun::mainScenes() {
    // One main-window capture for each display, in store order, then one for each app page.
    std::vector<SidebarItem> items;
    for (const Display& display : store_.displays()) items.push_back(SidebarItem::display(display.id));
    for (AppPage page : kAllAppPages) items.push_back(SidebarItem::page(page));

    if (QWidget* window = mainWindow()) {
        // The same lower-left corner (y grows downward here), the new frame size.
        const QRect frame = window->frameGeometry();
        // The decoration is the frame size minus the client size. A 1000×700 frame around a
        // 1000×672 client gives 28, so the client height becomes kMainHeight − 28 and the frame
        // ends up kMainHeight tall.
        const QSize decoration = frame.size() - window->size();
        window->resize(std::max(1, kMainWidth - decoration.width()), std::max(1, kMainHeight - decoration.height()));
        // The top moves down by the old height minus kMainHeight, so the bottom stays put. A frame
        // at top 100 and height 700 with kMainHeight 600 moves to top 200, and its bottom is still
        // 800.
        window->move(frame.left(), frame.top() + frame.height() - kMainHeight);
        window->repaint();
    }
    auto self = shared_from_this();
    // The phases run in order: panel scenes, then arrangement, then window checks.
    captureItem(std::move(items), 0, [self] {
        self->panelScenes([self] { self->arrangement([self] { self->windowChecks(); }); });
    });
}

void SnapshotRun::captureItem(std::vector<SidebarItem> items, size_t index, Next next) {
    if (index >= items.size()) {
        next();
        return;
    }
    const SidebarItem item = items[index];
    // The selection changes first, and the capture waits kSceneWait so the window can show it.
    // Each step passes the list on by copy.
    store_.setSelection(item);
    wait(kSceneWait, [self = shared_from_this(), items = std::move(items), index, item, next = std::move(next)] {
        self->capture(self->mainWindow(), "main-" + UISnapshotter::name(item, self->store_) + ".png");
        self->captureItem(items, index + 1, next);
    });
}

// ---- panel scenes ----

void SnapshotRun::panel(const std::string& fileName, Next next) {
    // Opens the panel, waits, captures, closes, and waits kPanelCloseWait before the next step.
    openPanel();
    wait(kSceneWait, [self = shared_from_this(), fileName, next = std::move(next)] {
        self->capture(self->statusPanel(), fileName);
        self->closePanel();
        self->wait(kPanelCloseWait, next);
    });
}

void SnapshotRun::panelScenes(Next next) {
    // Without a status item, every panel scene is skipped.
    if (!host_.statusItem) {
        next();
        return;
    }
    auto self = shared_from_this();
    // The panel is opened once. Each connected display's detail slides in and out, then each
    // display's detail (disconnected ones included) is captured, then dimming runs.
    auto navigation = [self, next] {
        self->openPanel();
        std::vector<std::string> ids;
        for (const Display& display : self->store_.connectedDisplays()) ids.push_back(display.id);
        self->navigationStep(std::move(ids), 0, [self, next] {
            std::vector<std::string> all;
            for (const Display& display : self->store_.displays()) all.push_back(display.id);
            self->detailStep(std::move(all), 0, [self, next] { self->dimming(next); });
        });
    };
    // After the plain menu, the turn-off scenes run only for a simulated store with a connected
    // display that is neither built-in nor main.
    panel("menu.png", [self, navigation] {
        std::optional<Display> target;
        if (self->store_.simulated()) {
            for (const Display& display : self->store_.connectedDisplays()) {
                if (!display.isBuiltIn && !display.isMain) {
                    target = display;
                    break;
                }
            }
        }
        if (target) {
            self->turnOffScenes(*target, navigation);
        } else {
            navigation();
        }
    });
}

void SnapshotRun::turnOffScenes(const Display& target, Next next) {
    // The disconnect leaves a pending change. It is captured first, then confirmed and captured
    // again.
    store_.disconnect(target);
    auto self = shared_from_this();
    const std::string id = target.id;
    panel("menu-disconnect-pending.png", [self, id, next] {
        self->store_.confirm();
        self->panel("menu-disconnected.png", [self, id, next] {
            self->store_.setMenuDetailID(id);
            self->openPanel();
            self->wait(kSceneWait, [self, id, next] {
                self->capture(self->statusPanel(), "menu-detail-off.png");
                self->closePanel();
                self->store_.setSelection(SidebarItem::display(id));
                self->wait(kSceneWait, [self, next] {
                    self->capture(self->mainWindow(), "main-display-off.png");
                    // All displays are reconnected and the notice is cleared, so later scenes
                    // start from the store's earlier state.
                    self->store_.reconnectAll(std::nullopt);
                    self->store_.setNotice(std::nullopt);
                    next();
                });
            });
        });
    });
}

void SnapshotRun::navigationStep(std::vector<std::string> ids, size_t index, Next next) {
    if (index >= ids.size()) {
        // Navigation ends by closing the panel and printing a line.
        closePanel();
        line("panel navigation survived");
        next();
        return;
    }
    // The detail change runs inside the host's slide animation when one is given.
    const auto slide = [this](const std::optional<std::string>& id) {
        const auto change = [this, id] { store_.setMenuDetailID(id); };
        if (host_.slide) {
            host_.slide(change);
        } else {
            change();
        }
    };
    slide(ids[index]);
    // For each id: slide in, wait kSlideWait, slide out, wait again, then the next id.
    wait(kSlideWait, [self = shared_from_this(), slide, ids = std::move(ids), index, next = std::move(next)] {
        slide(std::nullopt);
        self->wait(kSlideWait, [self, ids, index, next] { self->navigationStep(ids, index + 1, next); });
    });
}

void SnapshotRun::detailStep(std::vector<std::string> ids, size_t index, Next next) {
    if (index >= ids.size()) {
        next();
        return;
    }
    // The detail is set before the panel opens, so the panel opens on it.
    store_.setMenuDetailID(ids[index]);
    openPanel();
    wait(kSceneWait, [self = shared_from_this(), ids = std::move(ids), index, next = std::move(next)] {
        self->capture(self->statusPanel(), UISnapshotter::detailFileName(ids[index]));
        self->closePanel();
        self->detailStep(ids, index + 1, next);
    });
}

void SnapshotRun::dimming(Next next) {
    if (!store_.simulated()) {
        next();
        return;
    }
    std::vector<std::string> ids;
    const std::vector<Display> connected = store_.connectedDisplays();
    // Only the first connected display is dimmed. With none connected, brightness is given an
    // empty list.
    if (!connected.empty()) ids.push_back(connected.front().id);
    store_.brightness(kDemoBrightness, ids);
    panel("menu-dimmed.png", [self = shared_from_this(), next] {
        // Dimming is reset before the chain goes on.
        self->store_.resetDimming();
        next();
    });
}

// ---- demo arrangement ----

void SnapshotRun::arrangement(Next next) {
    if (!store_.simulated()) {
        next();
        return;
    }
    const std::vector<Display> connected = store_.connectedDisplays();
    const auto main = std::find_if(connected.begin(), connected.end(), [](const Display& d) { return d.isMain; });
    const auto other = std::find_if(connected.begin(), connected.end(), [](const Display& d) { return !d.isMain; });
    // The scene needs the main display and one other connected display; otherwise it is skipped.
    if (main == connected.end() || other == connected.end()) {
        next();
        return;
    }
    const std::optional<DisplayRect> mainBounds = main->bounds();
    const std::string otherID = other->id;

    store_.setSelection(SidebarItem::page(AppPage::arrangement));
    if (const auto size = other->logicalSize(); size && mainBounds) {
        // First move: to the left of main. With main at (0,0) and the other display 1920 wide, the
        // origin is (−1920, 0).
        if (const auto origin = originAt(int64_t{mainBounds->x} - size->width, mainBounds->y)) {
            store_.place(*other, *origin);
        }
    }
    const bool first = store_.hasPendingChange();
    // The display is read again because the first move may have changed the store's copy.
    if (const auto entry = displayWithID(store_.displays(), otherID)) {
        if (const auto size = entry->logicalSize(); size && mainBounds) {
            // Second move: above main. A height of 1080 gives (0, −1080).
            if (const auto origin = originAt(mainBounds->x, int64_t{mainBounds->y} - size->height)) {
                store_.place(*entry, *origin);
            }
        }
    }
    const bool second = store_.hasPendingChange();
    // "-" is printed when the display can no longer be found after the moves.
    std::string position = "-";
    if (const auto entry = displayWithID(store_.displays(), otherID)) {
        position = std::to_string(entry->origin.x) + "," + std::to_string(entry->origin.y);
    }
    line(std::string("arrangement: pending after moves ") + flag(first) + "/" + flag(second) + ", origin " + position);
    wait(kSceneWait, [self = shared_from_this(), next = std::move(next)] {
        self->capture(self->mainWindow(), "main-arranged.png");
        next();
    });
}

// ---- window checks and the end ----

std::string SnapshotRun::policyText() const {
    // Only the regular policy counts as dock; an empty callback reads as menu-bar-only.
    const bool dock = host_.activationPolicy && host_.activationPolicy() == ActivationPolicy::Policy::regular;
    return dock ? "dock" : "menu-bar-only";
}

void SnapshotRun::windowChecks() {
    line("window open: " + policyText());
    // The main window is closed, the run waits, reports the policy, reopens the window, waits
    // again and reports whether it is visible.
    if (QWidget* window = mainWindow()) window->close();
    wait(kClosedWait, [self = shared_from_this()] {
        self->line("window closed: " + self->policyText() + ", running");
        if (self->host_.openMain) self->host_.openMain();
        self->wait(kReopenedWait, [self] {
            QWidget* window = self->mainWindow();
            const bool visible = window != nullptr && window->isVisible();
            self->line("window reopened: " + self->policyText() + ", visible=" + flag(visible));
            self->line("snapshots done");
            // The run quits only when LUMENTA_SNAPSHOTS_QUIT is set and the host gave a quit
            // callback.
            if (std::getenv("LUMENTA_SNAPSHOTS_QUIT") != nullptr && self->host_.quit) self->host_.quit();
        });
    });
}

}  // namespace lumenta
