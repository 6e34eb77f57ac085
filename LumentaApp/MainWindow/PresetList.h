#pragma once

#include "DisplayCore/Support/Uuid.h"
#include "LumentaApp/MainWindow/PresetRow.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

class QAbstractScrollArea;
class QKeyEvent;

namespace lumenta {

// The saved presets of the presets page, drawn as a list that scales: it is as
// tall as all its rows, but makes row widgets only for the rows in view, one
// more above and below, and the row holding the focus. A row that leaves the
// view is kept for the next one that comes in. Rows are found by their
// preset's id in a map; nothing here walks the widget tree. To assistive
// clients it is a list of one item per preset, in screen order: the rows
// placed, and for the others an item made only when a client asks for it
// (PresetListAccessible); each names its place in the whole list.
//
// The list is one Tab stop, however long: only one of its buttons takes Tab,
// the one last focused (else the first of the rows in view). Up and Down
// (Page Up, Page Down, Home, End) move the focus between rows, keeping to the
// same button where it can; Left and Right move between a row's "Apply" and
// its actions menu. The row that takes the focus is brought into view.
class PresetList final : public QWidget {
    Q_OBJECT
public:
    // The content of the row at an index of the list given to setPresets().
    using ContentSource = std::function<PresetRowContent(size_t index)>;

    explicit PresetList(ContentSource content, QWidget* parent = nullptr);

    // The presets' ids in the order shown. Rows are placed again only when
    // they changed; the rows in view read their content either way.
    void setPresets(std::vector<Uuid> ids);
    // The rows in view read their content again.
    void refreshRows();
    // The last Tab stop before the list: the list's stop follows it in the Tab order.
    void setTabPredecessor(QWidget* widget) { predecessor_ = widget; }
    void setMoreIcon(const QIcon& icon);

    // The row showing a preset, when it is made.
    PresetRow* row(const QString& presetID) const;
    // The same by the preset's id, without making its text.
    PresetRow* row(const Uuid& presetID) const;
    size_t count() const { return ids_.size(); }
    // The rows placed, in the list's order (which is their order on screen).
    const std::vector<PresetRow*>& placedRows() const { return placed_; }
    // The row placed at an index, if any (asked for every item when a reader
    // counts the list: it makes no text).
    PresetRow* placedRow(size_t index) const;
    // The index of a placed row; none for a row put aside or of another list.
    std::optional<size_t> indexOf(const PresetRow* row) const;
    // What the row at an index shows (made or not); empty past the end.
    PresetRowContent contentAt(size_t index) const;
    // Goes up whenever what a row shows may have changed (other presets, or
    // the rows told to read their content again).
    quint64 contentGeneration() const { return contentGeneration_; }
    // Where the row at an index lies, in this widget's coordinates.
    QRect rowRect(size_t index) const;
    // The index of the row under a point of this widget, if any.
    std::optional<size_t> indexAt(QPoint point) const;
    // Row widgets made since the list was made (shown and kept for reuse).
    int rowsMade() const { return rowsMade_; }
    // The button that takes Tab into the list; none while the list is empty.
    QWidget* tabStop() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void chosen(lumenta::PresetRow::Action action, const QString& presetID);
    // setPresets() was handed other presets (or the same in another order).
    void presetsChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Column { apply, more };

    PresetRow* takeRow();
    // The button of a row that stands for a column: the actions menu when
    // "Apply" is off.
    static QWidget* buttonOf(PresetRow* row, Column column);
    // Gives the stop's button alone the Tab focus policy.
    void chainStop();
    // Moves the stop (and the focus) to a row and button, brought into view.
    void moveFocus(size_t index, Column column);
    void scrollToRow(size_t index);
    // A key pressed on a row's button; true when it moved the focus.
    bool navigate(PresetRow* row, QWidget* button, const QKeyEvent& key);
    // The rows the view holds, whole.
    int rowsInView() const;
    int pitch() const;
    void measure();
    // Which rows are in view (in this widget's coordinates), made, placed and
    // chained for Tab.
    void placeRows();
    // The part of this widget its ancestors let show.
    QRect shownRect() const;
    void followScrollArea();
    void updateHeight();

    ContentSource content_;
    std::vector<Uuid> ids_;
    std::map<QString, PresetRow*, std::less<>> rows_;  // by preset id, the rows placed
    std::vector<PresetRow*> spare_;  // hidden, for reuse
    std::vector<PresetRow*> placed_;  // the placed rows in the list's order, as last chained for Tab
    // The stop: the preset whose row takes Tab, its index, and which button.
    std::optional<Uuid> stop_;
    size_t stopIndex_ = 0;
    Column stopColumn_ = Column::apply;
    // An arrow moves the focus: the button it aims at stays the stop's column
    // even where the focus lands on the other one ("Apply" off).
    bool moving_ = false;
    bool placing_ = false;  // inside placeRows()
    QPointer<QWidget> predecessor_;
    QPointer<QAbstractScrollArea> area_;
    std::vector<QPointer<QWidget>> ancestors_;  // watched for resizes
    QIcon moreIcon_;
    int rowHeight_ = 0;
    int minimumWidth_ = 0;
    int rowsMade_ = 0;
    quint64 contentGeneration_ = 0;
};

}  // namespace lumenta
