#include "LumentaApp/Menu/MenuMessage.h"

#include "LumentaApp/Kit/ElidedLabel.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/Metrics.h"
#include "LumentaApp/Kit/SymbolView.h"
#include "LumentaApp/Menu/MenuSymbolButton.h"

#include <QHBoxLayout>

namespace lumenta {

namespace {
constexpr double kTintOpacity = 0.12;
}

MenuMessage::MenuMessage(QWidget* parent) : MenuCardFrame(kTintOpacity, parent) {
    setObjectName(QStringLiteral("messageCard"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 7, 10, 7);
    layout->setSpacing(6);
    symbol_ = new SymbolView({}, metrics::kCaptionFont + 4, this);
    text_ = new ElidedLabel({}, this);
    text_->setTextFont(Look::font(Look::TextStyle::caption));
    text_->setMaximumLines(4);
    dismissButton_ = new MenuSymbolButton(QStringLiteral("xmark"), metrics::kCaption2Font - 2, this);
    dismissButton_->setObjectName(QStringLiteral("dismissMessage"));
    dismissButton_->setAccessibleName(QStringLiteral("Dismiss message"));
    layout->addWidget(symbol_, 0, Qt::AlignTop);
    layout->addWidget(text_, 1);
    layout->addWidget(dismissButton_, 0, Qt::AlignTop);
    connect(dismissButton_, &QAbstractButton::clicked, this, [this] {
        if (auto dismiss = dismiss_) dismiss();
    });
}

void MenuMessage::setMessage(const QString& text, const QString& icon, const QColor& tint,
                             std::function<void()> dismiss) {
    dismiss_ = std::move(dismiss);
    if (text_->text() == text && symbol_->symbol() == icon && this->tint() == tint) return;
    text_->setText(text);
    symbol_->setSymbol(icon);
    symbol_->setColour(tint);
    setTint(tint);
    setAccessibleName(text);
}

QString MenuMessage::text() const { return text_->text(); }
QString MenuMessage::icon() const { return symbol_->symbol(); }

}  // namespace lumenta
