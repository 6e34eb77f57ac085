#include "LumentaApp/Kit/Footnote.h"

#include "LumentaApp/Kit/Metrics.h"

namespace lumenta {

Footnote::Footnote(const QString& text, QWidget* parent) : ElidedLabel(text, parent) {
    setTextFont(Look::font(Look::TextStyle::caption));
    setTone(Look::Tone::secondary);
    setAlignment(Qt::AlignLeading | Qt::AlignTop);
    setPaddingX(metrics::kFootnotePaddingX);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

}  // namespace lumenta
