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
        if (value >= kSettledProgress) return stopRolling();
        // The start shows the old digits, as the new text's own repaint draws them.
        if (value == progress_) return;
        progress_ = value;
        // Drawn at once, in the timer's own turn of the event loop: a posted
        // repaint would wake the loop a second time for each step.
        repaint(cells_);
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
    if (repaintedAround_) update();
    repaintedAround_ = false;
    // The digits that change keep their cells: those alone repaint.
    const std::optional<QRegion> changed = replaceText(text);
    if (!Animation::enabled() || !isVisible()) return;
    auto from = rollFrom(shown, text);
    if (!from) return;
    from_ = std::move(*from);
    cells_ = changed.value_or(QRegion());
    progress_ = 0;
    // Read before the roll's first step, which may paint at once.
    if (!ownPaintShows) setBackdrop(plainBackdrop());
    roll_->setCurrentTime(0);
    roll_->start();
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
    frames_.reset();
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
    const QRegion& exposed = event->region();
    const bool withinCells = !cells_.isEmpty() && (exposed - cells_).isEmpty();
    if (backdrop_ && withinCells && (!from_.empty() || frames_)) {
        if (!frames_) makeFrames();
        paintStep(exposed);
    } else {
        if (backdrop_) {
            if (!withinCells) repaintedAround_ = true;
            QPainter painter(this);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(event->rect(), *backdrop_);
        }
        // Whatever else repainted may have changed the label's look: the next
        // step makes its images afresh.
        frames_.reset();
        ElidedLabel::paintEvent(event);
    }
    // The roll's last frame is drawn: the label lets its surroundings show
    // again. When they were repainted while it rolled, they are drawn under it
    // once, so that the next roll reads them and not this roll's backdrop;
    // else what shows there is already theirs.
    if (backdrop_ && from_.empty()) {
        setBackdrop(std::nullopt);
        if (repaintedAround_) update();
        repaintedAround_ = false;
    }
}

void RollingDigits::makeFrames() {
    const qreal ratio = devicePixelRatioF();
    frames_ = Frames{QPixmap(size() * ratio), {}, {}};
    frames_->base.setDevicePixelRatio(ratio);
    frames_->base.fill(*backdrop_);
    makingFrames_ = true;
    {
        QPainter painter(&frames_->base);
        paintText(painter, rect());
        frames_->pen = painter.pen();
    }
    makingFrames_ = false;
}

QPixmap RollingDigits::digitImage(const QPainter& painter, const QRectF& cell, qsizetype index, QChar digit) {
    const QRect area = digitArea(cell);
    const qreal ratio = devicePixelRatioF();
    QPixmap image(area.size() * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter drawn(&image);
    drawn.setFont(painter.font());
    drawn.setPen(painter.pen());
    drawn.translate(-area.topLeft());
    ElidedLabel::paintDigit(drawn, cell, index, digit);
    return image;
}

void RollingDigits::paintStep(const QRegion& exposed) {
    QPainter painter(this);
    // The backdrop and the still text, as the roll began.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const qreal ratio = frames_->base.devicePixelRatio();
    for (const QRect& part : exposed)
        painter.drawPixmap(part, frames_->base, QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setFont(font());
    painter.setPen(frames_->pen);
    for (const RollingCell& rolling : frames_->cells) {
        const QRect area = digitArea(rolling.cell);
        if (!exposed.intersects(area)) continue;
        // The last frame: the new digit drawn as the plain text draws it, so
        // the roll ends on exactly what a repaint would show.
        if (from_.empty()) {
            ElidedLabel::paintDigit(painter, rolling.cell, rolling.index, rolling.digit);
            continue;
        }
        const Step at = step(rolling.cell);
        painter.setClipRect(rolling.cell);
        painter.setOpacity(at.fromOpacity);
        painter.drawPixmap(QPointF(area.topLeft()) + QPointF(0, at.fromOffset), rolling.from);
        painter.setOpacity(at.toOpacity);
        painter.drawPixmap(QPointF(area.topLeft()) + QPointF(0, at.toOffset), rolling.to);
    }
}

RollingDigits::Step RollingDigits::step(const QRectF& cell) const {
    // Counting down: the old digit falls out of its cell, the new one drops in from above.
    const qreal travel = cell.height() * 0.6;
    return {travel * progress_, 1 - progress_, -travel * (1 - progress_), progress_};
}

void RollingDigits::stopRolling() {
    // The backdrop stays until the last frame is painted, so that repaint
    // stops at the label as well.
    roll_->stop();
    if (from_.empty()) return;
    from_.clear();
    progress_ = 1;
    repaint(cells_);
    frames_.reset();
    cells_ = {};
}

void RollingDigits::paintDigit(QPainter& painter, const QRectF& cell, qsizetype index, QChar digit) {
    const bool rolls = index >= 0 && static_cast<size_t>(index) < from_.size() && !from_[index].isNull();
    if (!rolls) return ElidedLabel::paintDigit(painter, cell, index, digit);
    cells_ += digitArea(cell);
    if (makingFrames_) {
        frames_->cells.push_back({cell, index, digit, digitImage(painter, cell, index, from_[index]),
                                  digitImage(painter, cell, index, digit)});
        return;
    }
    const Step at = step(cell);
    painter.save();
    painter.setClipRect(cell, Qt::IntersectClip);
    const qreal opacity = painter.opacity();
    painter.setOpacity(opacity * at.fromOpacity);
    ElidedLabel::paintDigit(painter, cell.translated(0, at.fromOffset), index, from_[index]);
    painter.setOpacity(opacity * at.toOpacity);
    ElidedLabel::paintDigit(painter, cell.translated(0, at.toOffset), index, digit);
    painter.restore();
}

}  // namespace lumenta
