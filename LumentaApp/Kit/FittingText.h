#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

#include <optional>

namespace lumenta {

// One line of text that, when it does not fit, first shrinks down to 80 % of
// its size and only then ends in "…".
class FittingText : public QWidget {
    Q_OBJECT
public:
    struct Fit {
        QFont font;
        QString text;
        // The size used, as a share of the font's own size.
        double scale = 1;
    };

    explicit FittingText(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    void setTextFont(const QFont& font);
    void setAlignment(Qt::Alignment alignment);
    void setColour(const QColor& colour);

    // The font and text that show `text` in `width`.
    static Fit fit(const QFont& font, const QString& text, int width);
    // Draws `text` fitted into `rect`.
    static void paint(QPainter& painter, const QRect& rect, const QFont& font, const QString& text,
                      Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Qt::Alignment alignment_ = Qt::AlignLeading | Qt::AlignVCenter;
    std::optional<QColor> colour_;
};

}  // namespace lumenta
