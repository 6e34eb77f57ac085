#include "LumentaApp/MainWindow/MessageBar.h"

#include "LumentaApp/Kit/KitAccessibility.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/SymbolPainter.h"
#include "LumentaApp/Kit/SymbolView.h"
#include "LumentaApp/MainWindow/BannerReveal.h"
#include "LumentaApp/MainWindow/MainWindowLook.h"
#include "LumentaApp/MainWindow/WrappingText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace lumenta {

MessageBar::MessageBar(QWidget* parent) : QWidget(parent) {
    setObjectName("messageBar");
    reveal_ = new BannerReveal(this);
    QWidget* content = reveal_->content();
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(16, 9, 16, 9);
    line->setSpacing(10);
    icon_ = new SymbolView({}, 16, content);
    KitAccessibility::markDecorative(icon_);
    line->addWidget(icon_, 0, Qt::AlignTop);
    // Wraps inside a long name too, so the bar never widens the window.
    text_ = new WrappingText({}, content);
    text_->setObjectName("messageText");
    text_->setFont(Look::font(Look::TextStyle::callout));
    line->addWidget(text_, 1);
    dismissButton_ = new QToolButton(content);
    dismissButton_->setObjectName("dismissMessage");
    dismissButton_->setAutoRaise(true);
    dismissButton_->setAccessibleName(QStringLiteral("Dismiss message"));
    dismissButton_->setToolTip(QStringLiteral("Dismiss message"));
    line->addWidget(dismissButton_, 0, Qt::AlignTop);
    connect(dismissButton_, &QToolButton::clicked, this, [this] {
        // The action may replace this bar's message; run a copy.
        if (auto dismiss = dismiss_) dismiss();
    });
}

void MessageBar::show(const QString& text, const QString& icon, const QColor& tint, std::function<void()> dismiss) {
    // The same message again leaves every widget alone; another one, on a bar
    // already shown, comes in as a new bar would.
    const bool changed = text_->content() != text || icon_->symbol() != icon;
    drawDismissSymbol();
    text_->setContent(text);
    if (icon_->symbol() != icon) icon_->setSymbol(icon);
    if (changed) reveal_->replaced();
    if (tint_ != tint) {
        tint_ = tint;
        icon_->setColour(tint);
    }
    dismiss_ = std::move(dismiss);
}

void MessageBar::setShown(bool shown) { reveal_->setShown(shown); }

bool MessageBar::isShown() const { return reveal_->isShown(); }

void MessageBar::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Drawn once the bar first shows a message.
    if (event->type() == QEvent::PaletteChange && !dismissButton_->icon().isNull()) drawDismissSymbol();
}

void MessageBar::drawDismissSymbol() {
    SymbolPainter::setIcon(*dismissButton_, "xmark", Look::tone(palette(), Look::Tone::secondary), 12);
}

QString MessageBar::text() const { return text_->content(); }
QString MessageBar::icon() const { return icon_->symbol(); }

void MessageBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    MainWindowLook::paintBar(painter, *this);
}

}  // namespace lumenta
