#pragma once

#include "LumentaApp/Kit/KitButton.h"

namespace lumenta {

// A two-line choice in a grid: a title that shrinks to 80 % before it elides,
// over a detail line that wraps freely. Tinted while it is the current choice.
class TileButton : public KitButton {
    Q_OBJECT
public:
    TileButton(const QString& title, const QString& detail, QWidget* parent = nullptr);

    QString title() const { return text(); }
    void setTitle(const QString& title);
    QString detail() const { return detail_; }
    void setDetail(const QString& detail);

    static QFont titleFont();
    static QFont detailFont();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void named();
    QString detail_;
};

}  // namespace lumenta
