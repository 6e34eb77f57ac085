#include "LumentaApp/Kit/RollingDigits.h"

#include "LumentaApp/Kit/Animation.h"

#include <QBackingStore>
#include <QEasingCurve>
#include <QGraphicsEffect>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTimeLine>

#include <optional>

namespace lumenta {

namespace {

// The text's runs of digits, and what lies between them.
struct Shape {
    QString between;  // the text with each run of digits as one '#'
    std::vector<QString> runs;
};

Shape shape(const QString& text) {
    Shape result;
    for (qsizetype i = 0; i < text.size();) {
        if (!ElidedLabel::isTabularDigit(text[i])) {
            result.between += text[i++];
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && ElidedLabel::isTabularDigit(text[i])) ++i;
        result.between += QLatin1Char('#');
        result.runs.push_back(text.mid(start, i - start));
    }
    return result;
}

// For each digit of `to`, the digit of `from` it rolls from (numbers aligned
// on their last digit), or a null QChar where it stays; nothing when the texts
// differ elsewhere than in their digits, or not at all.
std::optional<std::vector<QChar>> rollFrom(const QString& from, const QString& to) {
    const Shape before = shape(from);
    const Shape after = shape(to);
    if (before.between != after.between) return std::nullopt;
    std::vector<QChar> result;
    bool changes = false;
    for (size_t run = 0; run < after.runs.size(); ++run) {
        const QString& old = before.runs[run];
        const QString& now = after.runs[run];
        for (qsizetype i = 0; i < now.size(); ++i) {
            const qsizetype j = i - (now.size() - old.size());
            const QChar previous = j >= 0 ? old[j] : QChar(QLatin1Char(' '));
            const bool rolls = previous != now[i];
            result.push_back(rolls ? previous : QChar());
            changes = changes || rolls;
        }
    }
    if (!changes) return std::nullopt;
    return result;
}

}  // namespace

RollingDigits::RollingDigits(const QString& text, QWidget* parent)
    : ElidedLabel(text, parent), roll_(new QTimeLine(kDurationMs, this)) {
    setTabularDigits(true);
    roll_->setObjectName(QStringLiteral("roll"));
    roll_->setUpdateInterval(kFrameMs);
    roll_->setEasingCurve(QEasingCurve::OutCubic);
    connect(roll_, &QTimeLine::valueChanged, this, [this](qreal value) {
        if (from_.empty()) return;
        if (value >= 1) return stopRolling();
        progress_ = value;
        update(cells_);
    });
    connect(roll_, &QTimeLine::finished, this, &RollingDigits::stopRolling);
}

bool RollingDigits::isRolling() const { return roll_->state() == QTimeLine::Running; }

void RollingDigits::setText(const QString& text) {
    const QString shown = this->text();
    if (shown == text) return;
    roll_->stop();
    from_.clear();
    // A roll cut short left its own backdrop where the window is read.
    const bool ownPaintShows = backdrop_.has_value();
    setBackdrop(std::nullopt);
    ElidedLabel::setText(text);
    if (!Animation::enabled() || !isVisible()) return;
    auto from = rollFrom(shown, text);
    if (!from) return;
    from_ = std::move(*from);
    cells_ = {};
    progress_ = 0;
    roll_->setCurrentTime(0);
    roll_->start();
    if (!ownPaintShows) setBackdrop(plainBackdrop());
}

std::optional<QColor> RollingDigits::plainBackdrop() const {
    // Under a graphics effect (a fade) the window shows the effect's blend, not
    // what the label lies on.
    for (const QWidget* widget = this; widget; widget = widget->parentWidget()) {
        if (widget->graphicsEffect() && widget->graphicsEffect()->isEnabled()) return std::nullopt;
        if (widget->isWindow()) break;
    }
    QWidget* top = window();
    QBackingStore* store = top->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image || width() < 1) return std::nullopt;
    const auto& image = *static_cast<const QImage*>(device);
    const qreal ratio = image.devicePixelRatio();
    const QPoint origin = mapTo(top, QPoint());
    // The top row of the label, above its glyphs, at both ends and the middle:
    // one colour there is the plain backdrop of a card or a bar.
    std::optional<QRgb> seen;
    for (const int x : {0, width() / 2, width() - 1}) {
        const QPoint at = ((origin + QPoint(x, 0)) * ratio);
        if (!image.valid(at)) return std::nullopt;
        const QRgb pixel = image.pixel(at);
        if (seen && *seen != pixel) return std::nullopt;
        seen = pixel;
    }
    return QColor::fromRgba(*seen);
}

void RollingDigits::setBackdrop(std::optional<QColor> colour) {
    if (!colour && !backdrop_) return;
    backdrop_ = colour;
    setAttribute(Qt::WA_OpaquePaintEvent, backdrop_.has_value());
}

bool RollingDigits::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Hide:
    case QEvent::PaletteChange:
    case QEvent::ParentChange: setBackdrop(std::nullopt); break;
    default: break;
    }
    return ElidedLabel::event(event);
}

void RollingDigits::paintEvent(QPaintEvent* event) {
    if (backdrop_) {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(event->rect(), *backdrop_);
    }
    ElidedLabel::paintEvent(event);
    // The roll's last frame is drawn: the label lets its surroundings show
    // again, and they are drawn under it once, so that the next roll reads them
    // and not this roll's backdrop.
    if (backdrop_ && from_.empty()) {
        setBackdrop(std::nullopt);
        update();
    }
}

void RollingDigits::stopRolling() {
    // The backdrop stays until the last frame is painted, so that repaint
    // stops at the label as well.
    roll_->stop();
    if (from_.empty()) return;
    from_.clear();
    progress_ = 1;
    update(cells_);
    cells_ = {};
}

void RollingDigits::paintDigit(QPainter& painter, const QRectF& cell, qsizetype index, QChar digit) {
    const bool rolls = index >= 0 && static_cast<size_t>(index) < from_.size() && !from_[index].isNull();
    if (!rolls) return ElidedLabel::paintDigit(painter, cell, index, digit);
    cells_ += cell.toAlignedRect();
    // Counting down: the old digit falls out of its cell, the new one drops in from above.
    const qreal travel = cell.height() * 0.6;
    painter.save();
    painter.setClipRect(cell, Qt::IntersectClip);
    const qreal opacity = painter.opacity();
    painter.setOpacity(opacity * (1 - progress_));
    ElidedLabel::paintDigit(painter, cell.translated(0, travel * progress_), index, from_[index]);
    painter.setOpacity(opacity * progress_);
    ElidedLabel::paintDigit(painter, cell.translated(0, -travel * (1 - progress_)), index, digit);
    painter.restore();
}

}  // namespace lumenta
