#include "LumentaApp/MainWindow/RenameDialog.h"

#include "LumentaApp/MainWindow/DialogLook.h"

#include <QInputDialog>
#include <QLineEdit>

namespace lumenta {

QInputDialog* openRenameDialog(QWidget* parent, const QString& objectName, const QString& title, const QString& label,
                               const QString& name, const QString& actionText,
                               std::function<void(const QString&)> rename) {
    auto* dialog = new QInputDialog(parent);
    dialog->setObjectName(objectName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    dialog->setLabelText(label);
    dialog->setTextValue(name);
    dialog->setOkButtonText(actionText);
    dialog->setCancelButtonText(QStringLiteral("Cancel"));
    if (auto* field = dialog->findChild<QLineEdit*>()) {
        field->setAccessibleName(label);
        DialogLook::fitField(field, name);
    }
    DialogLook::fitTitle(dialog, title);
    DialogLook::plainButtons(dialog);
    QObject::connect(dialog, &QInputDialog::textValueSelected, dialog,
                     [rename = std::move(rename)](const QString& text) { rename(text); });
    dialog->open();
    // The whole name selected, as the dialog has it, but shown from its start.
    if (auto* field = dialog->findChild<QLineEdit*>())
        field->setSelection(static_cast<int>(field->text().size()), -static_cast<int>(field->text().size()));
    return dialog;
}

}  // namespace lumenta
