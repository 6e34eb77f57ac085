#include "LumentaApp/Kit/ValueWidth.h"

#include "LumentaApp/Kit/Metrics.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace lumenta::ValueWidth {

namespace {

// Sets the label's width again whenever its font changes.
class WidthKeeper final : public QObject {
public:
    WidthKeeper(QWidget* label, const QString& widest) : QObject(label), label_(label), widest_(widest) {
        label->installEventFilter(this);
        apply();
    }

    void setWidest(const QString& widest) {
        widest_ = widest;
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == label_ &&
            (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange))
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    void apply() {
        if (!label_) return;
        const int width = forText(label_->font(), widest_);
        // Compared first: a font change that measures the same asks for no layout.
        if (label_->minimumWidth() != width || label_->maximumWidth() != width) label_->setFixedWidth(width);
    }

    QPointer<QWidget> label_;
    QString widest_;
};

}  // namespace

QString widestPercent() { return QStringLiteral("100%"); }

int forText(const QFont& font, const QString& widest) {
    const QFontMetricsF metrics(font);
    qreal digit = 0;
    for (char16_t d = u'0'; d <= u'9'; ++d) digit = std::max(digit, metrics.horizontalAdvance(QChar(d)));
    qreal advance = 0;
    QString rest;
    for (const QChar c : widest) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) advance += digit;
        else rest += c;
    }
    // The other characters measured together; and never less than the text as
    // it is shaped whole (pairs of glyphs may be kerned apart).
    if (!rest.isEmpty()) advance += metrics.horizontalAdvance(rest);
    advance = std::max(advance, metrics.horizontalAdvance(widest));
    // Rounded up: a frame a fraction narrower than the text elides it.
    return std::max(metrics::kSliderValueWidth, static_cast<int>(std::ceil(advance)));
}

void hold(QWidget* label, const QString& widest) {
    if (!label) return;
    for (QObject* child : label->children()) {
        if (auto* keeper = dynamic_cast<WidthKeeper*>(child)) {
            keeper->setWidest(widest);
            return;
        }
    }
    new WidthKeeper(label, widest);
}

}  // namespace lumenta::ValueWidth
