#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <vector>

class QHBoxLayout;

namespace lumenta {

class ElidedLabel;

// A form row: a title with an optional secondary line on the leading side and
// the controls on the trailing side. The texts dim with the controls: they are
// disabled while every shown control is (a row without shown controls keeps
// them as its own enabled state says).
class LabeledRow : public QWidget {
    Q_OBJECT
public:
    explicit LabeledRow(const QString& title, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    // Empty hides the line; a colour of its own marks a failure.
    void setDetail(const QString& text, const QColor& colour = {});
    QString detail() const;
    // Adds a control on the trailing side, left to right; a picker is
    // labelled by the row's title.
    void addControl(QWidget* control, int stretch = 0);
    ElidedLabel* titleLabel() const { return title_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int kTitleRoom = 240;
    void holdTitle();
    void followControls();
    std::vector<QPointer<QWidget>> added_;
    ElidedLabel* title_;
    QColor detailColour_;
    ElidedLabel* detail_;
    QHBoxLayout* controls_;
};

}  // namespace lumenta
