#pragma once

#include <QLayout>
#include <QList>

namespace lumenta {

// A grid whose column count follows the width: as many columns of at least the
// minimum width as fit, sharing the width equally; rows as tall as their
// tallest cell at that width.
class AdaptiveGridLayout : public QLayout {
    Q_OBJECT
public:
    explicit AdaptiveGridLayout(int minimumItemWidth, int spacing, QWidget* parent = nullptr);
    ~AdaptiveGridLayout() override;

    // Columns that fit in `width`; at least one.
    static int columns(int width, int minimumItemWidth, int spacing);

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(items_.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays out within `rect` (when `apply`) and returns the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int minimumItemWidth_;
    int gap_;
};

}  // namespace lumenta
