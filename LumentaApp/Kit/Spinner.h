#pragma once

#include <QTimer>
#include <QWidget>

namespace lumenta {

// A small busy indicator. It turns only while shown and while animation is on;
// otherwise it stands still in its first frame.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);

    int frame() const { return frame_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer timer_;
    int frame_ = 0;
};

}  // namespace lumenta
