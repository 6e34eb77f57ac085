#pragma once

#include <QWidget>

namespace lumenta {

// Stands in for a view the shell hosts until the real one is wired in: the
// product name over the window colour, at the size it is given.
class ShellPlaceholder final : public QWidget {
    Q_OBJECT
public:
    ShellPlaceholder(const QString& title, QSize size, QWidget* parent = nullptr);

    QSize sizeHint() const override { return size_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QSize size_;
};

}  // namespace lumenta
