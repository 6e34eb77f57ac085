#include "LumentaApp/MainWindow/SidebarTitleRow.h"

#include "LumentaApp/Kit/Look.h"
#include "LumentaApp/MainWindow/ToneLabel.h"

#include <QVBoxLayout>

namespace lumenta {

SidebarTitleRow::SidebarTitleRow(const QString& title, Kind kind, bool first, QWidget* parent)
    : QWidget(parent), kind_(kind) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    label_ = new ToneLabel(title, this);
    if (kind == Kind::section) {
        label_->setFont(Look::font(Look::TextStyle::caption, QFont::DemiBold));
        label_->setTone(Look::Tone::tertiary);
        label_->setContentsMargins(12, first ? 4 : 10, 8, 2);
    } else {
        label_->setTone(Look::Tone::secondary);
        label_->setContentsMargins(12, 4, 8, 4);
    }
    column->addWidget(label_);
    setAccessibleName(title);
}

QString SidebarTitleRow::title() const { return label_->text(); }

}  // namespace lumenta
