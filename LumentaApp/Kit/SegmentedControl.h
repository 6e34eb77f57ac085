#pragma once

#include "LumentaApp/Kit/Look.h"

#include <QButtonGroup>
#include <QStringList>
#include <QWidget>

namespace lumenta {

class ChipButton;

// A row of mutually exclusive segments. `picked` is emitted only when a person
// clicks a segment that is not the selected one; setSelectedIndex never emits.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(const QStringList& titles = {}, QWidget* parent = nullptr);

    // New titles replace the segments and clear the selection; the same ones change nothing.
    void setTitles(const QStringList& titles);
    int count() const;
    // -1 for none.
    int selectedIndex() const { return selected_; }
    void setSelectedIndex(int index);
    ChipButton* segment(int index) const;
    // The segments' text style (see ChipButton), kept across new titles.
    void setTextStyle(Look::TextStyle style);

signals:
    void picked(int index);

private:
    void clicked(int index);

    QList<ChipButton*> segments_;
    int selected_ = -1;
    Look::TextStyle textStyle_ = Look::TextStyle::caption;
};

}  // namespace lumenta
