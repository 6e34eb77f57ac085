#pragma once

#include <QWidget>

class QVBoxLayout;

namespace lumenta {

class FormSection;

// A page of form sections, one under the other, with room between them; the
// space left over stays at the bottom.
class GroupedForm : public QWidget {
    Q_OBJECT
public:
    explicit GroupedForm(QWidget* parent = nullptr);

    FormSection* addSection(const QString& title = {});
    void addWidget(QWidget* widget);

private:
    QVBoxLayout* column_;
};

}  // namespace lumenta
