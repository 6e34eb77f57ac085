#include "LumentaApp/MainWindow/ConfirmDialog.h"

#include "LumentaApp/MainWindow/DialogLook.h"

#include <QMessageBox>
#include <QPushButton>

namespace lumenta {

QMessageBox* openConfirmDialog(QWidget* parent, const QString& objectName, const QString& title,
                               const QString& message, const QString& actionText, std::function<void()> action,
                               const QString& confirmName) {
    auto* dialog = new QMessageBox(QMessageBox::NoIcon, title, title, QMessageBox::NoButton, parent);
    dialog->setObjectName(objectName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setInformativeText(message);
    DialogLook::warningSymbol(dialog);
    auto* confirm = dialog->addButton(actionText, QMessageBox::DestructiveRole);
    confirm->setObjectName(confirmName);
    auto* cancel = dialog->addButton(QMessageBox::Cancel);
    cancel->setObjectName("cancel");
    dialog->setDefaultButton(cancel);
    DialogLook::fitTitle(dialog, title);
    DialogLook::plainButtons(dialog);
    QObject::connect(confirm, &QAbstractButton::clicked, dialog, [action = std::move(action)] { action(); });
    dialog->open();
    return dialog;
}

}  // namespace lumenta
