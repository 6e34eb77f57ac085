#pragma once

#include "LumentaApp/QtPlatform/StatusItemAppearance.h"

#include <QFont>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPainter;

namespace lumenta {

// The app's item in the menu bar: an image, an optional title beside it, a tool
// tip and an accessible name; highlighted while its panel is open. A press
// (left or right button) is reported at once, on the press and not the release.
class StatusItem : public QObject {
    Q_OBJECT
public:
    // Draws an image kind into a rectangle in a colour; the default draws the
    // app icon and a stand-in clock.
    using ImagePainter = std::function<void(QPainter&, const QRectF&, StatusItemImage, const QColor&)>;

    explicit StatusItem(QObject* parent = nullptr);

    StatusItemImage imageKind() const { return image_; }
    const QString& imageDescription() const { return imageDescription_; }
    const QString& title() const { return title_; }
    const QString& toolTip() const { return toolTip_; }
    const QString& accessibleName() const { return accessibleName_; }
    bool isHighlighted() const { return highlighted_; }
    bool monospacedDigits() const { return monospacedDigits_; }

    void apply(const StatusItemAppearance& appearance);
    void setAccessibleName(const QString& name);
    void setHighlighted(bool highlighted);
    void setImagePainter(ImagePainter painter);

    // The item's frame on screen; nothing where the item has no known place
    // (a tray that reports none), in which case the panel goes under the cursor.
    virtual std::optional<QRect> geometry() const = 0;
    virtual void show() = 0;

    // A tray where the desktop has one, else the simulated menu-bar item.
    static std::unique_ptr<StatusItem> makeForDesktop();

    // The title's font from the base font: medium weight, and fixed-pitch
    // while the title counts down, so the digits do not shift as they change.
    QFont titleFont(const QFont& base) const;

signals:
    void pressed();
    // The item's frame changed (it moved or grew).
    void geometryChanged();

protected:
    // Called after any shown value changed.
    virtual void appearanceChanged() = 0;
    void paintImage(QPainter& painter, const QRectF& target, const QColor& color) const;

private:
    StatusItemImage image_ = StatusItemImage::appIcon;
    QString imageDescription_;
    QString title_;
    QString toolTip_;
    QString accessibleName_;
    bool highlighted_ = false;
    bool monospacedDigits_ = false;
    ImagePainter painter_;
};

}  // namespace lumenta
