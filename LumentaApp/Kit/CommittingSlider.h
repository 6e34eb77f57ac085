#pragma once

#include "LumentaApp/State/MainQueue.h"

#include <QSlider>

#include <optional>

namespace lumenta {

// A continuous slider that reports a value only once the user has settled on it.
// A drag (or a click, which jumps to the spot) commits once, when it ends; any
// other change a person makes — keys, the wheel, an assistive client setting the
// accessible value — commits 0.3 s after the last of a burst, unless it lies
// within 0.001 of the committed value. Setting the value from code never commits.
// The wheel steps it only while it has the focus; otherwise the wheel scrolls
// the page it sits in (see WheelGuard).
class CommittingSlider : public QSlider {
    Q_OBJECT
public:
    explicit CommittingSlider(MainQueue& queue, QWidget* parent = nullptr);
    ~CommittingSlider() override;

    double doubleValue() const { return value_; }
    // Shows a value from the owner's state; sends nothing. Ignored during a drag.
    void setDoubleValue(double value);
    // Shows the value the slider is bound to in the owner's state; sends nothing.
    // The thumb moves only when that bound value changes: handing the same value
    // again leaves a thumb a person has moved where it is. Ignored altogether
    // during a drag and while a person's change waits for its commit, so a
    // republish cannot undo a key press. After each commit the next bound value
    // is shown even when it is unchanged, so a refused commit snaps back.
    void setValueFromModel(double value);
    // Moves the thumb to `value` as a person's key press does: the change
    // commits after the delay. What an assistive client sets comes here.
    void editTo(double value);
    double minimumValue() const { return minimum_; }
    double maximumValue() const { return maximum_; }
    // The bounds; a reversed or non-finite range is refused (the old one stays).
    void setRange(double minimum, double maximum);
    // The value last committed, as the owner knows it.
    double committedValue() const { return committed_; }
    void setCommittedValue(double value);
    bool isEditing() const { return editing_; }
    // What the owner shows beside the slider for its value ("Dim 32%"): the
    // accessible value text. Empty while the owner gives none.
    QString valueText() const { return valueText_; }
    void setValueText(const QString& text) { valueText_ = text; }
    // A key, wheel or accessibility change waits for its delayed commit.
    bool hasPendingCommit() const { return pendingCommit_ && !pendingCommit_.isCancelled(); }

signals:
    // The user settled on a value.
    void commit(double value);
    // The shown value moved because of the user (during a drag as well).
    void valueEdited(double value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void positionChanged(int position);
    void beginEditing();
    void endEditing();
    void cancelPendingCommit();
    void sendCommit(double value);
    double valueAt(int position) const;
    int positionOf(double value) const;
    double clamped(double value) const;

    MainQueue& queue_;
    double minimum_ = 0;
    double maximum_ = 1;
    double value_ = 0;
    double committed_ = 0;
    bool editing_ = false;
    bool settingFromCode_ = false;
    Cancellable pendingCommit_;
    // The bound value last shown through setValueFromModel; none after a commit.
    std::optional<double> bound_;
    QString valueText_;
};

}  // namespace lumenta
