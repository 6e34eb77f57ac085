#include "LumentaApp/MainWindow/PresetList.h"

#include "LumentaApp/Kit/FocusRing.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"
#include "LumentaApp/Kit/WidgetRetirement.h"
#include "LumentaApp/MainWindow/PresetListAccessible.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QToolButton>

#include <algorithm>

namespace lumenta {
namespace {

// The room between two rows, with the divider line in its middle (as a form
// section lays out its rows).
constexpr int kGap = 1 + 2;
constexpr double kDividerOpacity = 0.12;

QString textOf(const Uuid& id) { return QString::fromStdString(id.uuidString()); }

}  // namespace

PresetList::PresetList(ContentSource content, QWidget* parent) : QWidget(parent), content_(std::move(content)) {
    setObjectName("presetList");
    PresetListAccessible::install();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    measure();
    updateHeight();
}

PresetRow* PresetList::takeRow() {
    if (!spare_.empty()) {
        PresetRow* row = spare_.back();
        spare_.pop_back();
        return row;
    }
    auto* row = new PresetRow(this);
    ++rowsMade_;
    row->hide();
    if (!moreIcon_.isNull()) row->setMoreIcon(moreIcon_);
    connect(row, &PresetRow::chosen, this, &PresetList::chosen);
    // Arrows and focus on its buttons are the list's.
    row->applyButton()->installEventFilter(this);
    row->moreButton()->installEventFilter(this);
    return row;
}

void PresetList::measure() {
    // Every row has the same height: one line of name, one of detail, the buttons.
    PresetRow* sample = takeRow();
    sample->setContent({.id = {}, .name = QStringLiteral("A"), .detail = QStringLiteral("1 display · A")});
    sample->ensurePolished();
    rowHeight_ = std::max(sample->sizeHint().height(), 1);
    minimumWidth_ = sample->minimumSizeHint().width();
    sample->clearContent();
    spare_.push_back(sample);
}

int PresetList::pitch() const { return rowHeight_ + kGap; }

void PresetList::updateHeight() {
    const int rows = static_cast<int>(std::min<size_t>(ids_.size(), QWIDGETSIZE_MAX / pitch()));
    const int height = rows == 0 ? 0 : rows * pitch() - kGap;
    if (minimumHeight() != height || maximumHeight() != height) setFixedHeight(height);
}

QSize PresetList::sizeHint() const { return {minimumWidth_, minimumHeight()}; }
QSize PresetList::minimumSizeHint() const { return sizeHint(); }

void PresetList::setPresets(std::vector<Uuid> ids) {
    if (ids == ids_) return refreshRows();
    ids_ = std::move(ids);
    ++contentGeneration_;
    // The stop stays with its preset; a preset gone leaves it to the row that
    // takes its place (the one before, after the last).
    if (ids_.empty()) {
        stop_.reset();
        stopIndex_ = 0;
    } else {
        const auto found = stop_ ? std::find(ids_.begin(), ids_.end(), *stop_) : ids_.end();
        stopIndex_ = found != ids_.end() ? static_cast<size_t>(found - ids_.begin()) : std::min(stopIndex_, ids_.size() - 1);
        stop_ = ids_[stopIndex_];
    }
    // Before the rows move: what was said of the old list goes first.
    emit presetsChanged();
    updateHeight();
    update();
    placeRows();
}

void PresetList::refreshRows() {
    ++contentGeneration_;
    for (auto& [id, row] : rows_) {
        // A placed row's index is where its top lies.
        const auto index = static_cast<size_t>(row->y() / pitch());
        if (index >= ids_.size()) continue;
        row->setContent(content_(index));
        row->setPlace(index + 1, ids_.size());
    }
    // "Apply" may have turned off or on.
    chainStop();
}

void PresetList::setMoreIcon(const QIcon& icon) {
    moreIcon_ = icon;
    for (auto& [id, row] : rows_) row->setMoreIcon(icon);
    for (PresetRow* row : spare_) row->setMoreIcon(icon);
}

PresetRow* PresetList::row(const QString& presetID) const {
    const auto found = rows_.find(presetID);
    return found == rows_.end() ? nullptr : found->second;
}

PresetRow* PresetList::row(const Uuid& presetID) const {
    char text[Uuid::kTextLength];
    presetID.writeText(text);
    const auto found = rows_.find(QLatin1String(text, Uuid::kTextLength));
    return found == rows_.end() ? nullptr : found->second;
}

QRect PresetList::shownRect() const {
    // Against the rows' full height: a layout that has not caught up with a
    // longer list yet must not hide the rows it will make room for.
    QRect shown(0, 0, width(), std::max(height(), static_cast<int>(ids_.size()) * pitch()));
    QPoint origin;  // the ancestor's origin in this widget's coordinates
    for (const QWidget* widget = this; !widget->isWindow() && widget->parentWidget();
         widget = widget->parentWidget()) {
        origin -= widget->pos();
        shown &= QRect(origin, widget->parentWidget()->size());
    }
    return shown;
}

void PresetList::followScrollArea() {
    // Every ancestor clips the rows in view: a resize of any of them (a
    // section growing after the list was placed) places the rows again.
    std::vector<QPointer<QWidget>> ancestors;
    QAbstractScrollArea* found = nullptr;
    for (QWidget* widget = this; widget && !widget->isWindow(); widget = widget->parentWidget()) {
        QWidget* parent = widget->parentWidget();
        if (!parent) break;
        ancestors.emplace_back(parent);
        auto* area = qobject_cast<QAbstractScrollArea*>(parent);
        if (!found && area && area->viewport() == widget) found = area;
    }
    if (ancestors != ancestors_) {
        for (const auto& ancestor : ancestors_)
            if (ancestor) ancestor->removeEventFilter(this);
        ancestors_ = std::move(ancestors);
        for (const auto& ancestor : ancestors_) ancestor->installEventFilter(this);
    }
    if (found == area_) return;
    if (area_) disconnect(area_->verticalScrollBar(), nullptr, this, nullptr);
    area_ = found;
    if (!area_) return;
    // Connected after the area's own handler, so the page has moved when the rows follow.
    connect(area_->verticalScrollBar(), &QScrollBar::valueChanged, this, &PresetList::placeRows);
}

void PresetList::placeRows() {
    const QScopedValueRollback placing(placing_, true);
    std::map<int, QString> wanted;  // index → id, in the list's order
    // The window's focus, also while a dialog of it (a deletion's) has the keyboard.
    const QWidget* focus = window()->focusWidget();
    PresetRow* focused = nullptr;  // the row holding the focus
    for (const auto& [id, row] : rows_)
        if (focus && row->isAncestorOf(focus)) focused = row;
    if (isVisible() && !ids_.empty()) {
        const QRect shown = shownRect();
        const int last = static_cast<int>(ids_.size()) - 1;
        std::optional<int> firstWhole;  // the first row wholly in view
        if (!shown.isEmpty()) {
            const int top = std::max(shown.top() / pitch() - 1, 0);
            const int bottom = std::min(shown.bottom() / pitch() + 1, last);
            for (int index = top; index <= bottom; ++index) wanted[index] = textOf(ids_[index]);
            firstWhole = std::min((shown.top() + pitch() - 1) / pitch(), last);
        }
        // The stop goes with the view while the focus is elsewhere: Tab into
        // the list lands on a row that shows.
        const auto stopIndex = static_cast<int>(stopIndex_);
        const bool stopFocused = focused && stop_ && focused == row(*stop_);
        if (!stop_ || (!stopFocused && !wanted.contains(stopIndex) && firstWhole)) {
            stopIndex_ = static_cast<size_t>(firstWhole.value_or(0));
            stop_ = ids_[stopIndex_];
        }
        wanted[static_cast<int>(stopIndex_)] = textOf(*stop_);
        // The row holding the focus stays, wherever it is (the stop, or a row
        // whose preset moved, at its new place).
        if (focused && !stopFocused) {
            const QString id = focused->content().id;
            const auto at = std::find_if(ids_.begin(), ids_.end(), [&id](const Uuid& candidate) {
                return textOf(candidate) == id;
            });
            if (at != ids_.end()) wanted[static_cast<int>(at - ids_.begin())] = id;
        }
    }
    std::map<QString, int> indexOf;
    for (const auto& [index, id] : wanted) indexOf[id] = index;
    const auto putAside = [this](PresetRow* row) {
        row->hide();
        row->clearContent();
        spare_.push_back(row);
    };
    // A row leaving with the focus (its preset deleted) goes once the row
    // taking its place is there to take the focus.
    PresetRow* leavingWithFocus = nullptr;
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (indexOf.contains(it->first)) {
            ++it;
            continue;
        }
        if (focused == it->second) leavingWithFocus = it->second;
        else putAside(it->second);
        it = rows_.erase(it);
    }
    std::vector<PresetRow*> chain;
    for (const auto& [index, id] : wanted) {
        PresetRow*& row = rows_[id];
        if (!row) row = takeRow();
        row->setContent(content_(static_cast<size_t>(index)));
        row->setPlace(static_cast<size_t>(index) + 1, ids_.size());
        const QRect place(0, index * pitch(), width(), rowHeight_);
        if (row->geometry() != place) row->setGeometry(place);
        if (row->isHidden()) row->show();
        chain.push_back(row);
    }
    if (chain != placed_) {
        // Tab walks the rows in their order, right after the control before
        // the list; only the stop's button takes Tab (chainStop).
        QWidget* previous = predecessor_;
        for (PresetRow* row : chain) {
            if (previous) QWidget::setTabOrder(previous, row->applyButton());
            QWidget::setTabOrder(row->applyButton(), row->moreButton());
            previous = row->moreButton();
        }
        placed_ = std::move(chain);
    }
    chainStop();
    if (leavingWithFocus) {
        // To the stop, the row that took its place; else to the page around.
        PresetRow* stop = stop_ ? row(*stop_) : nullptr;
        if (stop && stop != leavingWithFocus)
            buttonOf(stop, stopColumn_)->setFocus(FocusRing::keyboardInUse() ? Qt::TabFocusReason : Qt::OtherFocusReason);
        else
            handFocusOn(leavingWithFocus);
        putAside(leavingWithFocus);
    }
}

PresetRow* PresetList::placedRow(size_t index) const {
    if (index >= ids_.size()) return nullptr;
    return row(ids_[index]);
}

std::optional<size_t> PresetList::indexOf(const PresetRow* row) const {
    if (!row || std::find(placed_.begin(), placed_.end(), row) == placed_.end()) return std::nullopt;
    // A placed row's index is where its top lies.
    const auto index = static_cast<size_t>(std::max(row->y(), 0) / pitch());
    if (index >= ids_.size()) return std::nullopt;
    return index;
}

PresetRowContent PresetList::contentAt(size_t index) const {
    if (index >= ids_.size()) return {};
    return content_(index);
}

QRect PresetList::rowRect(size_t index) const {
    return {0, static_cast<int>(std::min<size_t>(index, QWIDGETSIZE_MAX / pitch())) * pitch(), width(), rowHeight_};
}

std::optional<size_t> PresetList::indexAt(QPoint point) const {
    if (!rect().contains(point)) return std::nullopt;
    const auto index = static_cast<size_t>(point.y() / pitch());
    if (index >= ids_.size() || !rowRect(index).contains(point)) return std::nullopt;
    return index;
}

QWidget* PresetList::buttonOf(PresetRow* row, Column column) {
    if (column == Column::apply && row->applyButton()->isEnabled()) return row->applyButton();
    return row->moreButton();
}

QWidget* PresetList::tabStop() const {
    PresetRow* stop = stop_ ? row(*stop_) : nullptr;
    return stop ? buttonOf(stop, stopColumn_) : nullptr;
}

void PresetList::chainStop() {
    QWidget* stop = tabStop();
    for (PresetRow* row : placed_) {
        // The buttons keep their own ways to take the focus, less Tab.
        const auto set = [stop](QWidget* button, Qt::FocusPolicy tab, Qt::FocusPolicy other) {
            const Qt::FocusPolicy policy = button == stop ? tab : other;
            if (button->focusPolicy() != policy) button->setFocusPolicy(policy);
        };
        set(row->applyButton(), Qt::StrongFocus, Qt::ClickFocus);
        set(row->moreButton(), Qt::TabFocus, Qt::NoFocus);
    }
}

int PresetList::rowsInView() const {
    const int height = area_ ? area_->viewport()->height() : shownRect().height();
    return std::max(height / pitch(), 1);
}

void PresetList::scrollToRow(size_t index) {
    if (!area_) return;
    // The row, with the room around it, wholly inside the area's view.
    const int top = mapTo(area_->viewport(), QPoint(0, static_cast<int>(index) * pitch())).y() - kGap;
    const int bottom = top + rowHeight_ + 2 * kGap;
    QScrollBar* bar = area_->verticalScrollBar();
    const int view = area_->viewport()->height();
    if (top < 0) bar->setValue(bar->value() + top);
    else if (bottom > view) bar->setValue(bar->value() + std::min(bottom - view, top));
}

void PresetList::moveFocus(size_t index, Column column) {
    if (index >= ids_.size()) return;
    stopIndex_ = index;
    stop_ = ids_[index];
    stopColumn_ = column;
    scrollToRow(index);
    placeRows();
    if (PresetRow* target = placedRow(index)) {
        moving_ = true;
        buttonOf(target, column)->setFocus(Qt::TabFocusReason);
        moving_ = false;
    }
    // The row the focus left may go now.
    placeRows();
}

bool PresetList::navigate(PresetRow* row, QWidget* button, const QKeyEvent& key) {
    if (key.modifiers() & ~Qt::KeypadModifier) return false;
    const auto index = static_cast<size_t>(std::max(row->y(), 0) / pitch());
    const size_t last = ids_.empty() ? 0 : ids_.size() - 1;
    const auto page = static_cast<size_t>(std::max(rowsInView() - 1, 1));
    const bool reverse = layoutDirection() == Qt::RightToLeft;
    const bool onApply = button == row->applyButton();
    switch (key.key()) {
    case Qt::Key_Up: moveFocus(index > 0 ? index - 1 : index, stopColumn_); break;
    case Qt::Key_Down: moveFocus(std::min(index + 1, last), stopColumn_); break;
    case Qt::Key_PageUp: moveFocus(index - std::min(index, page), stopColumn_); break;
    case Qt::Key_PageDown: moveFocus(std::min(index + page, last), stopColumn_); break;
    case Qt::Key_Home: moveFocus(0, stopColumn_); break;
    case Qt::Key_End: moveFocus(last, stopColumn_); break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        // Towards the row's leading edge is "Apply", its trailing edge the menu.
        const bool leading = (key.key() == Qt::Key_Left) != reverse;
        if (leading && !onApply && row->applyButton()->isEnabled()) moveFocus(index, Column::apply);
        else if (!leading && onApply) moveFocus(index, Column::more);
        break;
    }
    default: return false;
    }
    return true;
}

void PresetList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followScrollArea();
    placeRows();
}

void PresetList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeRows();
}

void PresetList::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        measure();
        updateHeight();
        placeRows();
    } else if (event->type() == QEvent::ParentChange) {
        followScrollArea();
    }
}

bool PresetList::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type == QEvent::FocusOut) {
        // The focus left a row for good (a click elsewhere): the stop goes
        // with the view again, and a row scrolled away may go.
        if (!moving_ && !placing_ && !isAncestorOf(window()->focusWidget())) placeRows();
        return false;
    }
    if (type == QEvent::FocusIn || type == QEvent::KeyPress) {
        auto* button = qobject_cast<QWidget*>(watched);
        auto* row = button ? qobject_cast<PresetRow*>(button->parentWidget()) : nullptr;
        if (row && !row->isHidden() && row->parentWidget() == this && !row->content().id.isEmpty()) {
            if (type == QEvent::KeyPress) return navigate(row, button, *static_cast<QKeyEvent*>(event));
            // Focus on a row's button, however it came (a click, an arrow, a
            // reader): that button is the list's stop from now on.
            const auto index = static_cast<size_t>(std::max(row->y(), 0) / pitch());
            if (index < ids_.size()) {
                stopIndex_ = index;
                stop_ = ids_[index];
                if (!moving_) stopColumn_ = button == row->applyButton() ? Column::apply : Column::more;
                chainStop();
            }
        }
        return false;
    }
    if (type == QEvent::Resize && watched != this) placeRows();
    return QWidget::eventFilter(watched, event);
}

void PresetList::paintEvent(QPaintEvent* event) {
    if (ids_.size() < 2) return;
    QPainter painter(this);
    const QColor line = Look::primary(palette(), kDividerOpacity);
    const int inset = metrics::kDividerInset;
    // Only the dividers inside the region being painted.
    const int first = std::max(event->rect().top() / pitch(), 1);
    const int last = std::min(event->rect().bottom() / pitch() + 1, static_cast<int>(ids_.size()) - 1);
    for (int index = first; index <= last; ++index)
        painter.fillRect(QRect(inset, index * pitch() - kGap + 1, std::max(width() - 2 * inset, 0), 1), line);
}

}  // namespace lumenta
