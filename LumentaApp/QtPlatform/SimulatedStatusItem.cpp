/*
 * Shows the status item as a frameless, always-on-top tool window pinned to the top right of the
 * primary screen, shown without taking focus. The private View sizes and paints itself from the
 * StatusItem's state (image, title, highlight). It turns left or right presses into pressed, and
 * moves and resizes into geometryChanged. The outer class places the window again whenever its
 * appearance or the primary screen changes, so a wider title pushes the left edge out while the
 * right edge stays fixed.
 */
#include "LumentaApp/QtPlatform/SimulatedStatusItem.h"

#include "LumentaApp/QtPlatform/StatusIcon.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace lumenta {

namespace {

constexpr int kPadding = 6;
constexpr int kTitleGap = 2;

}  // namespace

// The window that draws the item and reports presses.
class SimulatedStatusItem::View final : public QWidget {
public:
    explicit View(SimulatedStatusItem& item)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), item_(item) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setObjectName(QStringLiteral("statusItem"));
        setWindowTitle(QStringLiteral("Lumenta"));
    }

    QSize sizeHint() const override {
        // Without a title the width is 6 + 18 + 6 = 30; a title adds the 2-pixel gap plus its
        // advance in the title font.
        int width = kPadding + StatusIcon::kSize.width() + kPadding;
        if (!item_.title().isEmpty())
            width += kTitleGap + QFontMetrics(item_.titleFont(font())).horizontalAdvance(item_.title());
        return {width, kHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), palette().color(QPalette::Window));
        const QColor ink = palette().color(QPalette::WindowText);
        if (item_.isHighlighted()) {
            QColor wash = ink;
            wash.setAlphaF(0.18f);
            QPainterPath pill;
            // The highlight is a rounded pill inset 1 pixel at the sides and 2 at the top and
            // bottom, filled with the ink colour at 18% alpha.
            pill.addRoundedRect(QRectF(rect()).adjusted(1, 2, -1, -2), 4, 4);
            painter.fillPath(pill, wash);
        }
        const QRectF image(QPointF(kPadding, (kHeight - StatusIcon::kSize.height()) / 2.0), QSizeF(StatusIcon::kSize));
        item_.paintImage(painter, image, ink);
        if (!item_.title().isEmpty()) {
            painter.setPen(ink);
            painter.setFont(item_.titleFont(font()));
            // The image spans x 6 to 24, so the text starts at 26, left-aligned and vertically
            // centred in the full height.
            const QRect text(static_cast<int>(image.right()) + kTitleGap, 0, width(), height());
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, item_.title());
        }
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
            event->accept();
            emit item_.pressed();
            return;
        }
        QWidget::mousePressEvent(event);
    }

    void moveEvent(QMoveEvent*) override { emit item_.geometryChanged(); }
    void resizeEvent(QResizeEvent*) override { emit item_.geometryChanged(); }

private:
    SimulatedStatusItem& item_;
};

SimulatedStatusItem::SimulatedStatusItem(QObject* parent) : StatusItem(parent), view_(std::make_unique<View>(*this)) {
    setAccessibleName(QStringLiteral("Lumenta"));
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this] { place(); });
    place();
}

SimulatedStatusItem::~SimulatedStatusItem() = default;

QWidget* SimulatedStatusItem::window() const { return view_.get(); }

std::optional<QRect> SimulatedStatusItem::geometry() const { return view_->frameGeometry(); }

void SimulatedStatusItem::show() {
    place();
    view_->show();
}

void SimulatedStatusItem::appearanceChanged() {
    if (!view_) return;  // during construction
    view_->setToolTip(toolTip());
    view_->setAccessibleName(accessibleName());
    view_->setAccessibleDescription(toolTip());
    // A changed title changes sizeHint, so the window is placed again before it repaints.
    place();
    view_->update();
}

// Top right of the primary screen; the right edge stays put as the width changes.
void SimulatedStatusItem::place() {
    const QSize size = view_->sizeHint();
    QRect area(0, 0, 1024, 768);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) area = screen->geometry();
    // The position is computed in 64 bits and clamped to the screen's left edge; on a 1920-wide
    // screen at x 0, a 30-wide item lands at 1920 - 8 - 30 = 1882.
    const int64_t x = int64_t{area.x()} + area.width() - kRightMargin - size.width();
    view_->setGeometry(QRect(QPoint(static_cast<int>(std::max<int64_t>(x, area.x())), area.y()), size));
}

}  // namespace lumenta
