#pragma once

#include <QWidget>

namespace lumenta {

class CommittingSlider;
class ElidedLabel;
class MainQueue;
class SymbolView;

// A committing slider with its percentage on the trailing side, optionally
// between the dim and bright sun symbols; at least 260 points wide.
class PercentSlider : public QWidget {
    Q_OBJECT
public:
    PercentSlider(MainQueue& queue, bool suns, QWidget* parent = nullptr);
    CommittingSlider* slider() const { return slider_; }
    // Shows a value from the state (sends nothing) and its percentage.
    void show(double value, double committed);
    QString percentText() const;
    // The accessible name; the accessible value is "<n> percent".
    void setAccessibleLabel(const QString& label);

signals:
    void commit(double value);

private:
    void showPercent(double value);
    CommittingSlider* slider_;
    ElidedLabel* percent_;
};

}  // namespace lumenta
