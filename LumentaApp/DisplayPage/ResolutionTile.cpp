#include "LumentaApp/DisplayPage/ResolutionTile.h"

#include "LumentaApp/DisplayPage/TileAccessible.h"
#include "LumentaApp/Kit/Brand.h"
#include "LumentaApp/Kit/Metrics.h"
#include "LumentaApp/Kit/SymbolPainter.h"

#include <QAction>
#include <QPainter>

namespace lumenta {
namespace {

// A choice tile with the favourite action besides press and toggle.
class ResolutionTileAccessible final : public TileAccessible {
public:
    explicit ResolutionTileAccessible(ResolutionTile* tile) : TileAccessible(tile) {}

    ResolutionTile* tile() const { return static_cast<ResolutionTile*>(widget()); }

    QStringList actionNames() const override { return TileAccessible::actionNames() << tile()->favoriteActionName(); }

    void doAction(const QString& name) override {
        if (name == tile()->favoriteActionName()) emit tile()->favoriteToggled();
        else TileAccessible::doAction(name);
    }
};

QAccessibleInterface* resolutionTileFactory(const QString& className, QObject* object) {
    if (className == QLatin1String(ResolutionTile::staticMetaObject.className()) && object && object->isWidgetType())
        return new ResolutionTileAccessible(static_cast<ResolutionTile*>(object));
    return nullptr;
}

}  // namespace

ResolutionTile::ResolutionTile(const QString& title, const QString& detail, QWidget* parent)
    : TileButton(title, detail, parent) {
    static const bool installed = (QAccessible::installFactory(resolutionTileFactory), true);
    (void)installed;
    setMinimumWidth(150);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    favoriteAction_ = new QAction(QStringLiteral("Add to Favorites"), this);
    favoriteAction_->setObjectName("favorite");
    addAction(favoriteAction_);
    connect(favoriteAction_, &QAction::triggered, this, &ResolutionTile::favoriteToggled);
}

void ResolutionTile::showGroup(const ResolutionGroup& group, const QString& detail, bool active, bool enabled,
                               bool favorite) {
    const QString title = QString::fromStdString(group.title());
    if (this->title() != title) setTitle(title);
    if (this->detail() != detail) setDetail(detail);
    if (isActive() != active) setActive(active);
    setFavorite(favorite);
    setEnabled(enabled);
    const QString tip = active ? QStringLiteral("Current resolution") : QStringLiteral("Use ") + title;
    if (toolTip() != tip) setToolTip(tip);
    const QString name =
        title + (group.isHiDPI() ? QStringLiteral(" HiDPI") : QString()) + QStringLiteral(", ") + detail;
    if (accessibleName() != name) setAccessibleName(name);
}

void ResolutionTile::setFavorite(bool favorite) {
    if (favorite == favorite_) return;
    favorite_ = favorite;
    favoriteAction_->setText(favorite ? QStringLiteral("Remove from Favorites") : QStringLiteral("Add to Favorites"));
    update();
}

QString ResolutionTile::favoriteActionName() const {
    return favorite_ ? QStringLiteral("Remove from favorites") : QStringLiteral("Add to favorites");
}

void ResolutionTile::paintEvent(QPaintEvent* event) {
    TileButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double side = 12;
    double right = width() - metrics::kTileInsetX;
    const double top = metrics::kTileInsetY + 1;
    if (isActive()) {
        SymbolPainter::paint(painter, QRectF(right - side, top, side, side), QStringLiteral("checkmark.circle.fill"),
                             tint());
        right -= side + 4;
    }
    if (favorite_)
        SymbolPainter::paint(painter, QRectF(right - side, top, side, side), QStringLiteral("star.fill"),
                             QColor(255, 204, 0));
}

}  // namespace lumenta
