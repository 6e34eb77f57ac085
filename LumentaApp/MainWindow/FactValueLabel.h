#pragma once

#include <QLabel>

namespace lumenta {

// A fact's value beside its label: one line of selectable text that, when the
// row is too narrow, elides in the middle (a file name keeps its start and its
// extension) and shows the whole value in its tooltip. It never widens the row.
class FactValueLabel final : public QLabel {
    Q_OBJECT
public:
    explicit FactValueLabel(const QString& value = {}, QWidget* parent = nullptr);
    void setValue(const QString& value);
    QString value() const { return value_; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fit();

    QString value_;
};

}  // namespace lumenta
