#pragma once

#include <QWidget>

#include <optional>

namespace lumenta {

// A short label on a capsule tinted with its own colour ("Off", "Main").
class Badge : public QWidget {
    Q_OBJECT
public:
    Badge(const QString& text, const QColor& tint, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    QColor tint() const { return tint_; }
    void setTint(const QColor& tint);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QColor tint_;
};

}  // namespace lumenta
