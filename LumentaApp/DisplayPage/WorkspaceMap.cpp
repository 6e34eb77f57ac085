#include "LumentaApp/DisplayPage/WorkspaceMap.h"

#include "LumentaApp/DisplayPage/PageText.h"
#include "LumentaApp/DisplayPage/ScreenTile.h"
#include "LumentaApp/Kit/Animation.h"
#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Spring.h"
#include "LumentaApp/Kit/WidgetRetirement.h"
#include "LumentaApp/State/AppStore.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace lumenta {

WorkspaceMap::WorkspaceMap(AppStore& store, QWidget* parent) : QWidget(parent), store_(store) {
    setObjectName("workspaceMap");
    setFixedHeight(kHeight + 2 * kInset);
    setMinimumWidth(200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ghostMotion_ = new QVariantAnimation(this);
    Spring::apply(*ghostMotion_, kGhostResponse);
    connect(ghostMotion_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shownGhost_ = value.toRectF();
        update();
    });
    refresh();
}

void WorkspaceMap::setSelection(std::optional<std::string> id) {
    const bool changed = id != selection_;
    selection_ = std::move(id);
    placeTiles(true);
    if (changed) emit selectionChanged();
}

const Display* WorkspaceMap::find(const std::string& id) const {
    for (const Display& display : store_.displays())
        if (display.id == id) return &display;
    return nullptr;
}

MapLayout WorkspaceMap::layout() const {
    return MapLayout::make(store_.displays(), QSizeF(width() - 2 * kInset, kHeight));
}

bool WorkspaceMap::canDrag(const Display& display) const {
    return store_.connectedDisplays().size() >= 2 && !store_.hasPendingChange() && display.isEnabled &&
           !display.mirrorSourceID;
}

void WorkspaceMap::refresh() {
    std::set<std::string> present;
    for (const Display& display : store_.displays()) present.insert(display.id);
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        if (present.count(it->first) == 0) {
            retireWidget(it->second);
            it = tiles_.erase(it);
        } else ++it;
    }
    for (const Display& display : store_.displays()) {
        if (tiles_.count(display.id) != 0) continue;
        auto* tile = new ScreenTile(this);
        const std::string id = display.id;
        connect(tile, &ScreenTile::pressedAt, this, [this, id](QPoint global) { pressed(id, global); });
        connect(tile, &ScreenTile::movedTo, this, [this, id](QPoint global) { moved(id, global); });
        connect(tile, &ScreenTile::releasedAt, this, [this, id](QPoint global) { released(id, global); });
        connect(tile, &QAbstractButton::clicked, this, [this, id] { setSelection(id); });
        tiles_[id] = tile;
    }
    if (draggingID_ && !find(*draggingID_)) {
        draggingID_.reset();
        translation_ = {};
    }
    placeTiles(true);
}

void WorkspaceMap::placeTiles(bool animated) {
    const MapLayout map = layout();
    // A mirror shares its source's place on the desktop: its tile lies on the
    // source's lower half (side by side when there are several), over it.
    std::map<std::string, std::vector<std::string>> mirrors;
    for (const Display& display : store_.displays()) {
        const auto& source = display.mirrorSourceID;
        if (source && *source != display.id && map.frames.contains(*source) && map.frames.contains(display.id))
            mirrors[*source].push_back(display.id);
    }
    const auto frameOf = [&](const std::string& id) {
        QRectF rect = map.frames.at(id).translated(kInset, kInset);
        if (draggingID_ == id) rect.translate(translation_);
        return rect;
    };
    for (const Display& display : store_.displays()) {
        ScreenTile* tile = tiles_.at(display.id);
        const auto frame = map.frames.find(display.id);
        if (frame == map.frames.end()) {
            tile->hide();
            continue;
        }
        const bool lifted = draggingID_ == display.id;
        QRectF rect = frameOf(display.id);
        const auto& source = display.mirrorSourceID;
        const auto shared = source ? mirrors.find(*source) : mirrors.end();
        if (shared != mirrors.end()) {
            const auto& ids = shared->second;
            const auto index = std::find(ids.begin(), ids.end(), display.id) - ids.begin();
            rect = mirrorFrame(frameOf(*source), static_cast<int>(index), static_cast<int>(ids.size()));
        }
        tile->setTextsOnTop(mirrors.contains(display.id));
        // New origins spring into place; a dragged tile stays under the pointer.
        tile->place(rect, animated && !draggingID_);
        tile->show(display, PageText::shownName(store_, display), selection_ == display.id, lifted);
        const bool draggable = canDrag(display);
        const QString tip = draggable ? QStringLiteral("Drag to move this display. Changes apply right away.") : QString();
        if (tile->toolTip() != tip) tile->setToolTip(tip);
        // A reader cannot drag: it is pointed to the Position row, which moves
        // the chosen display from the keyboard.
        const QString help =
            draggable ? QStringLiteral("Choose this display to move it with Position below. Changes apply right away.")
                      : QString();
        if (tile->accessibleDescription() != help) tile->setAccessibleDescription(help);
        tile->setVisible(true);
        if (shared != mirrors.end()) tile->raise();
    }
    if (draggingID_) {
        if (const auto lifted = tiles_.find(*draggingID_); lifted != tiles_.end()) lifted->second->raise();
    }
    showGhost(ghost());
}

QRectF WorkspaceMap::mirrorFrame(const QRectF& source, int index, int count) {
    // Within the source's tile, below the middle, kMirrorInset from its edges.
    const double top = source.center().y();
    const double height = std::max(source.bottom() - kMirrorInset - top, MapLayout::kMinimumTile);
    const double width = source.width() - 2 * kMirrorInset;
    const double each = std::max((width - (count - 1) * kMirrorInset) / std::max(count, 1), MapLayout::kMinimumTile);
    return QRectF(source.left() + kMirrorInset + index * (each + kMirrorInset), top, each, height);
}

void WorkspaceMap::showGhost(const std::optional<QRectF>& target) {
    if (target == ghostTarget_) return;
    const bool moves = Animation::enabled() && isVisible() && target && ghostTarget_ && shownGhost_;
    ghostTarget_ = target;
    ghostMotion_->stop();
    if (moves) {
        ghostMotion_->setStartValue(*shownGhost_);
        ghostMotion_->setEndValue(*target);
        ghostMotion_->start();
    } else {
        shownGhost_ = target;
    }
    update();
}

std::optional<QRectF> WorkspaceMap::ghost() const {
    if (!draggingID_) return std::nullopt;
    const Display* display = find(*draggingID_);
    if (!display) return std::nullopt;
    const MapLayout map = layout();
    const auto landing = MapLayout::landing(*display, QPointF(translation_), map, store_.otherBounds(*display));
    if (!landing) return std::nullopt;
    return map.frame(*landing, display->logicalSize());
}

void WorkspaceMap::pressed(const std::string& id, QPoint global) {
    pressedID_ = id;
    pressPoint_ = global;
}

void WorkspaceMap::moved(const std::string& id, QPoint global) {
    if (pressedID_ != id) return;
    const Display* display = find(id);
    if (!display) return;
    const QPoint translation = global - pressPoint_;
    if (draggingID_ != id) {
        const int64_t dx = translation.x();
        const int64_t dy = translation.y();
        if (!canDrag(*display) || dx * dx + dy * dy < int64_t{kDragThreshold} * kDragThreshold) return;
        selection_ = id;
        emit selectionChanged();
        draggingID_ = id;
    }
    translation_ = translation;
    placeTiles(false);
}

void WorkspaceMap::released(const std::string& id, QPoint global) {
    if (pressedID_ != id) return;
    pressedID_.reset();
    if (draggingID_ != id) {
        setSelection(id);
        return;
    }
    translation_ = global - pressPoint_;
    const Display* found = find(id);
    std::optional<DisplayOrigin> landing;
    std::optional<Display> display;
    if (found) {
        display = *found;
        landing = MapLayout::landing(*display, QPointF(translation_), layout(), store_.otherBounds(*display));
    }
    draggingID_.reset();
    translation_ = {};
    placeTiles(true);
    if (display && landing && (landing->x != display->origin.x || landing->y != display->origin.y))
        store_.place(*display, *landing);
}

void WorkspaceMap::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Look::rounded(QRectF(rect()), 8), Look::primary(palette(), 0.18 * 0.35 + 0.03));
    for (const auto& [id, tile] : tiles_) tile->paintShadow(painter);
    if (const auto& rect = shownGhost_) {
        const QColor tint = Brand::accent(palette());
        const QRectF box = rect->translated(kInset, kInset);
        painter.fillPath(Look::rounded(box, 6), Look::faded(tint, 0.12));
        QPen pen(tint, 1.5);
        pen.setDashPattern({4 / 1.5, 3 / 1.5});
        painter.setPen(pen);
        painter.drawPath(Look::rounded(Look::insideBorder(box, 1.5), 6));
    }
}

void WorkspaceMap::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeTiles(false);
}

}  // namespace lumenta
