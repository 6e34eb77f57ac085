#include "LumentaApp/Kit/GroupedForm.h"

#include "LumentaApp/Kit/FormSection.h"
#include "LumentaApp/Kit/Metrics.h"

#include <QVBoxLayout>

namespace lumenta {

GroupedForm::GroupedForm(QWidget* parent) : QWidget(parent) {
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(metrics::kFormMargin, metrics::kFormMargin, metrics::kFormMargin,
                                metrics::kFormMargin);
    column_->setSpacing(metrics::kFormSectionSpacing);
    column_->addStretch(1);
}

FormSection* GroupedForm::addSection(const QString& title) {
    auto* section = new FormSection(title, this);
    addWidget(section);
    return section;
}

void GroupedForm::addWidget(QWidget* widget) {
    // Before the closing stretch.
    column_->insertWidget(column_->count() - 1, widget);
}

}  // namespace lumenta
