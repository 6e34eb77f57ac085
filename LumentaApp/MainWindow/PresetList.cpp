#include "LumentaApp/MainWindow/PresetList.h"

#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"
#include "LumentaApp/Kit/WidgetRetirement.h"
#include "LumentaApp/MainWindow/PresetListAccessible.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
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
    updateHeight();
    update();
    placeRows();
}

void PresetList::refreshRows() {
    for (auto& [id, row] : rows_) {
        // A placed row's index is where its top lies.
        const auto index = static_cast<size_t>(row->y() / pitch());
        if (index >= ids_.size()) continue;
        row->setContent(content_(index));
        row->setPlace(index + 1, ids_.size());
    }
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
    std::map<int, QString> wanted;  // index → id, in the list's order
    if (isVisible() && !ids_.empty()) {
        const QRect shown = shownRect();
        if (!shown.isEmpty()) {
            const int last = static_cast<int>(ids_.size()) - 1;
            const int top = std::max(shown.top() / pitch() - 1, 0);
            const int bottom = std::min(shown.bottom() / pitch() + 1, last);
            for (int index = top; index <= bottom; ++index) wanted[index] = textOf(ids_[index]);
        }
        // The row holding the focus stays, wherever it is.
        const QWidget* focus = QApplication::focusWidget();
        for (const auto& [id, row] : rows_) {
            if (!focus || !row->isAncestorOf(focus)) continue;
            const auto at = std::find_if(ids_.begin(), ids_.end(), [&id](const Uuid& candidate) {
                return textOf(candidate) == id;
            });
            if (at != ids_.end()) wanted[static_cast<int>(at - ids_.begin())] = id;
        }
    }
    std::map<QString, int> indexOf;
    for (const auto& [index, id] : wanted) indexOf[id] = index;
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (indexOf.contains(it->first)) {
            ++it;
            continue;
        }
        PresetRow* row = it->second;
        handFocusOn(row);
        row->hide();
        row->clearContent();
        spare_.push_back(row);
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
    if (chain == placed_) return;
    // Tab walks the rows in their order, right after the control before the list.
    QWidget* previous = predecessor_;
    for (PresetRow* row : chain) {
        if (previous) QWidget::setTabOrder(previous, row->applyButton());
        QWidget::setTabOrder(row->applyButton(), row->moreButton());
        previous = row->moreButton();
    }
    placed_ = std::move(chain);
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
    if (event->type() == QEvent::Resize && watched != this) placeRows();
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
