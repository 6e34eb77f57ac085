#pragma once

#include "DisplayCore/Model/Display.h"
#include "LumentaApp/DisplayPage/MapLayout.h"

#include <QPoint>
#include <QWidget>

#include <map>
#include <optional>
#include <string>

class QVariantAnimation;

namespace lumenta {

class AppStore;
class ScreenTile;

// The arrangement map: every display with bounds as a scaled tile. A click
// selects a tile; a drag of 3 points or more lifts it, shows a ghost where it
// will land after snapping, and on release moves the display there.
class WorkspaceMap : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 260;
    static constexpr int kInset = 10;
    // Map points between a mirror's tile and its source's edges.
    static constexpr double kMirrorInset = 4;
    static constexpr int kDragThreshold = 3;

    explicit WorkspaceMap(AppStore& store, QWidget* parent = nullptr);
    const std::optional<std::string>& selection() const { return selection_; }
    void setSelection(std::optional<std::string> id);
    // Rebuilds the tiles from the store's displays.
    void refresh();
    bool canDrag(const Display& display) const;
    MapLayout layout() const;
    // The ghost's rectangle in map content points, while a drag has a landing.
    std::optional<QRectF> ghost() const;
    QSize sizeHint() const override { return {480, kHeight + 2 * kInset}; }

signals:
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const Display* find(const std::string& id) const;
    void pressed(const std::string& id, QPoint global);
    void moved(const std::string& id, QPoint global);
    void released(const std::string& id, QPoint global);
    // Puts every tile on its frame; `animated`: moved tiles spring there.
    void placeTiles(bool animated);
    // The tile of the index-th of `count` mirrors of the display whose tile is `source`.
    static QRectF mirrorFrame(const QRectF& source, int index, int count);
    // Moves the landing ghost to `target` (springing from where it was), or removes it.
    void showGhost(const std::optional<QRectF>& target);

    AppStore& store_;
    std::optional<std::string> selection_;
    std::map<std::string, ScreenTile*> tiles_;
    // The tile under a press, and where the press began.
    std::optional<std::string> pressedID_;
    QPoint pressPoint_;
    std::optional<std::string> draggingID_;
    QPoint translation_;
    static constexpr double kGhostResponse = 0.2;
    std::optional<QRectF> ghostTarget_;
    std::optional<QRectF> shownGhost_;
    QVariantAnimation* ghostMotion_;
};

}  // namespace lumenta
