#include "LumentaApp/MainWindow/SidebarPageRow.h"

#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/SymbolView.h"
#include "LumentaApp/MainWindow/ToneLabel.h"

#include <QHBoxLayout>

namespace lumenta {

SidebarPageRow::SidebarPageRow(AppPage page, QWidget* parent) : QWidget(parent) {
    const QString title = QString::fromUtf8(rawValue(page).data(), static_cast<qsizetype>(rawValue(page).size()));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(8, 2, 8, 2);
    line->setSpacing(10);
    auto* icon = new SymbolView(symbol(page), 16, this);
    icon->setTone(Look::Tone::secondary);
    icon->setContentsMargins(4, 4, 4, 4);
    icon->setFixedSize(24, 24);
    line->addWidget(icon);
    auto* label = new ToneLabel(title, this);
    line->addWidget(label, 1);
    setAccessibleName(title);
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

}  // namespace lumenta
