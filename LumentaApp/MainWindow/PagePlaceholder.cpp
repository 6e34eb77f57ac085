/*
 * Shows a centred heading with the page's title and, beneath it in the secondary tone, the display
 * id, which setDisplayID (also the displayID property's writer) keeps current.
 */
#include "LumentaApp/MainWindow/PagePlaceholder.h"

#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/MainWindow/ToneLabel.h"

#include <QVBoxLayout>

namespace lumenta {

PagePlaceholder::PagePlaceholder(const QString& title, const QString& displayID, QWidget* parent) : QWidget(parent) {
    setObjectName("pagePlaceholder");
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    auto* heading = new ToneLabel(title, this);
    heading->setFont(Look::font(Look::TextStyle::title3, QFont::DemiBold));
    column->addWidget(heading, 0, Qt::AlignHCenter);
    auto* detail = new ToneLabel({}, this);
    detail->setTone(Look::Tone::secondary);
    detail_ = detail;
    column->addWidget(detail_, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // The constructor goes through the setter, so the first id reaches the label the same way a
    // later one does.
    setDisplayID(displayID);
}

void PagePlaceholder::setDisplayID(const QString& id) {
    displayID_ = id;
    detail_->setText(id);
}

}  // namespace lumenta
