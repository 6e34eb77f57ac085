/*
 * Places a layout's items in equal-width columns, as many as fit the width. One pass, arrange,
 * both measures and places: heightForWidth, sizeHint and minimumSize call it with apply false to
 * get a height, and setGeometry calls it with apply true to set each item's rectangle. Empty
 * (hidden) items take no cell. Each row is as tall as its tallest cell at the shared cell width.
 */
#include "LumentaApp/Kit/AdaptiveGridLayout.h"

#include <algorithm>
#include <cstdint>

namespace lumenta {

AdaptiveGridLayout::AdaptiveGridLayout(int minimumItemWidth, int spacing, QWidget* parent)
    : QLayout(parent), minimumItemWidth_(std::max(minimumItemWidth, 1)), gap_(std::max(spacing, 0)) {
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items; taking from the front until takeAt returns nullptr deletes each one.
AdaptiveGridLayout::~AdaptiveGridLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

// Example: width 500, minimum 150, gap 10 gives (500 + 10) / (150 + 10) = 3 columns, since the
// last column has no gap after it. Any width, negative included, gives between 1 and 1024 columns.
// The 64-bit sum cannot overflow.
int AdaptiveGridLayout::columns(int width, int minimumItemWidth, int spacing) {
    const int64_t minimum = std::max(minimumItemWidth, 1);
    const int64_t gap = std::max(spacing, 0);
    const int64_t fit = (static_cast<int64_t>(width) + gap) / (minimum + gap);
    return static_cast<int>(std::clamp<int64_t>(fit, 1, 1024));
}

void AdaptiveGridLayout::addItem(QLayoutItem* item) { items_.append(item); }

QLayoutItem* AdaptiveGridLayout::itemAt(int index) const {
    return index >= 0 && index < count() ? items_[index] : nullptr;
}

QLayoutItem* AdaptiveGridLayout::takeAt(int index) {
    return index >= 0 && index < count() ? items_.takeAt(index) : nullptr;
}

int AdaptiveGridLayout::arrange(const QRect& rect, bool apply) const {
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    const int cols = columns(area.width(), minimumItemWidth_, gap_);
    // Example: width 500, 3 columns and gap 10 give (500 - 20) / 3 = 160 per cell, with leftover
    // pixels unused at the right. The width is never below 1.
    const int64_t cellWidth = std::max<int64_t>((static_cast<int64_t>(area.width()) - int64_t{gap_} * (cols - 1)) / cols, 1);
    int64_t y = area.y();
    int64_t used = 0;
    QList<QLayoutItem*> visible;
    for (QLayoutItem* item : items_)
        if (!item->isEmpty()) visible.append(item);
    // Each row takes cols visible items, and the last row may hold fewer.
    for (qsizetype start = 0; start < visible.size(); start += cols) {
        const qsizetype end = std::min<qsizetype>(start + cols, visible.size());
        int rowHeight = 0;
        for (qsizetype i = start; i < end; ++i) {
            QLayoutItem* item = visible[i];
            const int height = item->hasHeightForWidth() ? item->heightForWidth(int(cellWidth)) : item->sizeHint().height();
            rowHeight = std::max(rowHeight, height);
        }
        if (apply) {
            for (qsizetype i = start; i < end; ++i) {
                const int64_t x = area.x() + (i - start) * (cellWidth + gap_);
                visible[i]->setGeometry(QRect(int(x), int(y), int(cellWidth), rowHeight));
            }
        }
        y += rowHeight + gap_;
        // used counts only the gaps between rows, so the gap y gains after the last row is not
        // part of the height.
        used += rowHeight + (start > 0 ? gap_ : 0);
    }
    // Clamped to 1 << 24 so the conversion to int cannot overflow.
    return static_cast<int>(std::min<int64_t>(used + margins.top() + margins.bottom(), 1 << 24));
}

int AdaptiveGridLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize AdaptiveGridLayout::sizeHint() const {
    // Hint for up to three columns at the minimum width. Example: 5 items, minimum 150, gap 10
    // gives 3 * 150 + 2 * 10 = 470.
    const int cols = std::min<int>(std::max<int>(count(), 1), 3);
    const int width = cols * minimumItemWidth_ + (cols - 1) * gap_;
    return {width, heightForWidth(width)};
}

QSize AdaptiveGridLayout::minimumSize() const { return {minimumItemWidth_, heightForWidth(minimumItemWidth_)}; }

void AdaptiveGridLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

}  // namespace lumenta
