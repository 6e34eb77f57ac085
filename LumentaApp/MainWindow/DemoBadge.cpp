#include "LumentaApp/MainWindow/DemoBadge.h"

#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/Kit/SymbolView.h"
#include "LumentaApp/MainWindow/MainWindowLook.h"
#include "LumentaApp/MainWindow/ToneLabel.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace lumenta {

DemoBadge::DemoBadge(QWidget* parent) : QWidget(parent) {
    setObjectName("demoBadge");
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(10, 7, 10, 7);
    line->setSpacing(8);
    auto* icon = new SymbolView("testtube.2", 16, this);
    icon->setColour(MainWindowLook::orange());
    line->addWidget(icon);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    auto* title = new ToneLabel(QStringLiteral("Demo mode"), this);
    title->setFont(Look::font(Look::TextStyle::caption, QFont::DemiBold));
    auto* subtitle = new ToneLabel(QStringLiteral("Simulated displays"), this);
    subtitle->setFont(Look::font(Look::TextStyle::caption2));
    subtitle->setTone(Look::Tone::secondary);
    column->addWidget(title);
    column->addWidget(subtitle);
    line->addLayout(column, 1);
}

void DemoBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(Look::rounded(QRectF(rect()), 8), Look::faded(MainWindowLook::orange(), 0.12));
}

}  // namespace lumenta
