#include "LumentaApp/MainWindow/ConfirmDialog.h"

#include <QMessageBox>
#include <QPushButton>

namespace lumenta {

QMessageBox* openConfirmDialog(QWidget* parent, const QString& objectName, const QString& title,
                               const QString& message, const QString& actionText, std::function<void()> action) {
    auto* dialog = new QMessageBox(QMessageBox::Warning, title, title, QMessageBox::NoButton, parent);
    dialog->setObjectName(objectName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setInformativeText(message);
    auto* confirm = dialog->addButton(actionText, QMessageBox::DestructiveRole);
    confirm->setObjectName("confirm");
    auto* cancel = dialog->addButton(QMessageBox::Cancel);
    cancel->setObjectName("cancel");
    dialog->setDefaultButton(cancel);
    QObject::connect(confirm, &QAbstractButton::clicked, dialog, [action = std::move(action)] { action(); });
    dialog->open();
    return dialog;
}

}  // namespace lumenta
