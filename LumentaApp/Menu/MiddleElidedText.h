#pragma once

#include "LumentaApp/Kit/Look.h"

#include <QWidget>

namespace lumenta {

// One line of text that, when too long, keeps its start and its end and puts
// "…" in the middle (display names often differ only at the end).
class MiddleElidedText : public QWidget {
    Q_OBJECT
public:
    explicit MiddleElidedText(const QString& text = {}, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);
    void setTextFont(const QFont& font);
    void setTone(Look::Tone tone);
    // The text as shown in `width`.
    static QString elided(const QString& text, const QFont& font, int width);
    QString shownText() const { return elided(text_, font(), width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    Look::Tone tone_ = Look::Tone::primary;
};

}  // namespace lumenta
