#include "LumentaApp/MainWindow/EmptyState.h"

#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/SymbolView.h"
#include "LumentaApp/MainWindow/ToneLabel.h"

#include <QVBoxLayout>

namespace lumenta {

EmptyState::EmptyState(QWidget* parent) : QWidget(parent) {
    setObjectName("emptyState");
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);
    column->addStretch(1);
    auto* icon = new SymbolView("display.trianglebadge.exclamationmark", 44, this);
    icon->setTone(Look::Tone::secondary);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto* title = new ToneLabel(QStringLiteral("No Display Selected"), this);
    title->setObjectName("emptyTitle");
    QFont font = Look::font(Look::TextStyle::title3, QFont::Bold);
    font.setPixelSize(font.pixelSize() + 4);
    title->setFont(font);
    column->addWidget(title, 0, Qt::AlignHCenter);
    auto* description = new ToneLabel(QStringLiteral("Connect a display or choose one in the sidebar."), this);
    description->setTone(Look::Tone::secondary);
    column->addWidget(description, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

}  // namespace lumenta
