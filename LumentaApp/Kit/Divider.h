#pragma once

#include <QWidget>

namespace lumenta {

// A thin separator line with 6 of room above and below, shortened by 6 at each
// end, so two dividers never touch.
class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace lumenta
