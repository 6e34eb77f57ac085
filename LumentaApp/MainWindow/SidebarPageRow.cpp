#include "LumentaApp/MainWindow/SidebarPageRow.h"

#include "LumentaApp/Kit/KitAccessibility.h"
#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/SymbolView.h"
#include "LumentaApp/MainWindow/ToneLabel.h"

#include <QEvent>
#include <QHBoxLayout>

namespace lumenta {

SidebarPageRow::SidebarPageRow(AppPage page, QWidget* parent) : QWidget(parent) {
    const QString title = QString::fromUtf8(rawValue(page).data(), static_cast<qsizetype>(rawValue(page).size()));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(8, 2, 8, 2);
    line->setSpacing(10);
    icon_ = new SymbolView(symbol(page), 16, this);
    icon_->setContentsMargins(4, 4, 4, 4);
    icon_->setFixedSize(24, 24);
    KitAccessibility::markDecorative(icon_);
    line->addWidget(icon_);
    title_ = new ToneLabel(title, this);
    line->addWidget(title_, 1);
    setAccessibleName(title);
    applyTones();
}

QString SidebarPageRow::symbol(AppPage page) {
    switch (page) {
    case AppPage::arrangement: return QStringLiteral("display.2");
    case AppPage::presets: return QStringLiteral("square.stack.3d.up");
    case AppPage::groups: return QStringLiteral("rectangle.3.group");
    case AppPage::virtualDisplays: return QStringLiteral("rectangle.on.rectangle");
    case AppPage::tools: return QStringLiteral("doc.text.magnifyingglass");
    case AppPage::diagnostics: return QStringLiteral("stethoscope");
    case AppPage::settings: return QStringLiteral("gearshape");
    }
    return {};
}

void SidebarPageRow::setSelected(bool selected) {
    if (selected_ == selected) return;
    selected_ = selected;
    applyTones();
}

void SidebarPageRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) applyTones();
}

void SidebarPageRow::applyTones() {
    if (selected_) {
        const QColor text = palette().color(QPalette::HighlightedText);
        title_->setColour(text);
        icon_->setColour(text);
    } else {
        title_->setTone(Look::Tone::primary);
        icon_->setTone(Look::Tone::secondary);
    }
}

}  // namespace lumenta
