/*
 * A tool window that hosts one content widget, paints its rounded background and lays a hairline
 * border child over everything. Size requests from the content are collected on the main queue,
 * held to the anchored placement and applied, and onResize is called after each one. Placement
 * comes from PanelAnchor, given the anchor rectangle, the screen's available geometry and the
 * target size. When no compositor blends translucency, a mask cuts the window to its rounded
 * outline and is rebuilt on every resize.
 */
#include "LumentaApp/QtPlatform/FloatingPanel.h"

#include "LumentaApp/QtPlatform/PanelAnchor.h"
#include "LumentaApp/QtPlatform/WindowCompositing.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QRegion>
#include <QScreen>

#include <cmath>

namespace lumenta {

namespace {

QPainterPath outline(const QRectF& rect) {
    QPainterPath path;
    path.addRoundedRect(rect, FloatingPanel::kCornerRadius, FloatingPanel::kCornerRadius);
    return path;
}

// The hairline border drawn over the content, inside the panel's edge.
class PanelBorder final : public QWidget {
public:
    // Clicks pass through to the content and nothing but the line is painted, so the border can
    // sit above everything.
    explicit PanelBorder(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Dark: a white hairline at 0.12. Light: a mid-grey line, which still
        // shows over a white window behind the panel.
        const bool dark = palette().color(QPalette::Window).lightness() < 128;
        const qreal kWidth = dark ? 0.5 : 1.0;
        painter.setPen(QPen(dark ? QColor(255, 255, 255, 31) : QColor(0, 0, 0, 72), kWidth));
        painter.setBrush(Qt::NoBrush);
        // The path is inset by half the pen width, so the stroke lies wholly inside the widget and
        // is not clipped at its edge.
        painter.drawPath(outline(QRectF(rect()).adjusted(kWidth / 2, kWidth / 2, -kWidth / 2, -kWidth / 2)));
    }
};

// Rounds a requested length up to whole pixels; nothing for NaN, zero, negative or absurd values.
std::optional<int> wholePixels(qreal length) {
    const qreal rounded = std::ceil(length);
    // The negated comparisons make NaN fail both tests. 199.2 rounds to 200, while 0 or -3 give
    // nothing.
    if (!(rounded > 0) || !(rounded <= QWIDGETSIZE_MAX)) return std::nullopt;
    return static_cast<int>(rounded);
}

}  // namespace

FloatingPanel::FloatingPanel(MainQueue& queue, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      isCompositing(&WindowCompositing::isActive),
      queue_(queue) {
    // Showing the panel does not activate it. Translucency lets the corners outside the rounded
    // shape stay clear.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("StatusPanel"));
    border_ = new PanelBorder(this);
    resize(300, 200);
}

void FloatingPanel::setContent(QWidget* content) {
    if (content_ == content) return;
    if (content_) {
        content_->removeEventFilter(this);
        // The old content stops reporting size changes and is deleted on a later turn of the event
        // loop.
        content_->deleteLater();
    }
    content_ = content;
    if (!content_) return;
    content_->setParent(this);
    content_->installEventFilter(this);
    content_->show();
    // Keeps the border above the new content.
    border_->raise();
    // The first size is taken at once, so the panel never opens at a stale size.
    const QSize hint = content_->sizeHint();
    if (hint.width() > 0 && hint.height() > 0) {
        targetSize_ = hint;
        resize(hint);
    }
    content_->setGeometry(rect());
}

void FloatingPanel::contentSizeChanged(const QSizeF& size) {
    const std::optional<int> w = wholePixels(size.width());
    const std::optional<int> h = wholePixels(size.height());
    // A size that rounds to the current target is dropped, so a repeated request costs no resize.
    if (!w || !h || QSize(*w, *h) == targetSize_) return;
    const QSize wanted(*w, *h);
    targetSize_ = wanted;
    // Each request posts its own task, and the check inside lets only the task whose size is still
    // targetSize_ act.
    queue_.post(this, [this, wanted] {
        if (targetSize_ != wanted) return;  // a newer size came
        // Anchored, the panel is no taller than the screen's room beside the item.
        const QSize shown = anchor_ ? placement().size() : wanted;
        if (this->size() == shown) return;
        resize(shown);
        if (onResize) onResize();
    });
}

void FloatingPanel::followContent() {
    if (content_) contentSizeChanged(QSizeF(content_->sizeHint()));
}

void FloatingPanel::anchorUnder(const std::optional<QRect>& itemFrame) {
    // Unlike keepAnchored, a missing frame here always re-anchors to the cursor and replaces any
    // earlier anchor.
    anchor_ = itemFrame.value_or(QRect(QCursor::pos(), QSize(0, 0)));
    keepAnchored(itemFrame);
}

void FloatingPanel::keepAnchored(const std::optional<QRect>& itemFrame) {
    if (itemFrame) anchor_ = itemFrame;
    if (!anchor_) anchor_ = QRect(QCursor::pos(), QSize(0, 0));
    const QRect placed = placement();
    if (placed.isValid() && geometry() != placed) setGeometry(placed);
}

QRect FloatingPanel::placement() const {
    if (!anchor_) return geometry();
    const QRect item = *anchor_;
    QScreen* screen = QGuiApplication::screenAt(item.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return geometry();
    // Until a target size is set, the current size is used.
    const QSize wanted = targetSize_.isEmpty() ? size() : targetSize_;
    return PanelAnchor::frame(item, screen->availableGeometry(), wanted);
}

void FloatingPanel::present() {
    show();
    raise();
    activateWindow();
}

bool FloatingPanel::event(QEvent* event) {
    // A child's size hint changed (QWidget::updateGeometry on a child of a widget without a layout).
    if (event->type() == QEvent::LayoutRequest) followContent();
    return QWidget::event(event);
}

bool FloatingPanel::eventFilter(QObject* watched, QEvent* event) {
    // Size-hint changes of the content itself arrive here, through the filter installed in
    // setContent.
    if (watched == content_ && event->type() == QEvent::LayoutRequest) followContent();
    return QWidget::eventFilter(watched, event);
}

void FloatingPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only the rounded shape is filled, so the corners outside it stay transparent.
    painter.fillPath(outline(QRectF(rect())), palette().color(QPalette::Window));
}

void FloatingPanel::resizeEvent(QResizeEvent* event) {
    if (content_) content_->setGeometry(rect());
    border_->setGeometry(rect());
    // A mask from the old size would no longer match the outline, so it is rebuilt for the new
    // rect.
    if (cut_) cutToOutline();
    QWidget::resizeEvent(event);
}

void FloatingPanel::showEvent(QShowEvent* event) {
    // With no isCompositing function the panel counts as composited and gets no mask.
    cut_ = isCompositing && !isCompositing();
    if (cut_) {
        cutToOutline();
    } else {
        clearMask();
    }
    QWidget::showEvent(event);
}

// The mask follows the polygon of the rounded path at whole-pixel precision, so the corners are
// hard-edged, not antialiased.
void FloatingPanel::cutToOutline() { setMask(QRegion(outline(QRectF(rect())).toFillPolygon().toPolygon())); }

}  // namespace lumenta
