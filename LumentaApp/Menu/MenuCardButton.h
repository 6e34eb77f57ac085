#pragma once

#include <QAbstractButton>

namespace lumenta {

// A push button of the pending card: bordered, or prominent (filled with the
// tint, its label in the on-accent colour).
class MenuCardButton : public QAbstractButton {
    Q_OBJECT
public:
    MenuCardButton(const QString& title, bool prominent, QWidget* parent = nullptr);
    bool isProminent() const { return prominent_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool prominent_;
    bool hovering_ = false;
};

}  // namespace lumenta
