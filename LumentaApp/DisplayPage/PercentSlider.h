#pragma once

#include <QWidget>

#include <optional>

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
    // Shows a value from the state (sends nothing) and its percentage. The thumb
    // moves only when `value` differs from the one shown before, and not while a
    // drag lasts or a key change waits for its commit.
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
    std::optional<double> bound_;
    bool keyPending_ = false;
};

}  // namespace lumenta
