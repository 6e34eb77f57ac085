#pragma once

#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

namespace lumenta {

// A confirmation for a destructive action: a title, a message, the action's
// button (named `confirmName`) and Cancel (named "cancel"). Sized to its title
// and text, with the app's warning symbol. Shown with open(); deletes itself
// when closed; `action` runs only when the action's button is pressed.
QMessageBox* openConfirmDialog(QWidget* parent, const QString& objectName, const QString& title,
                               const QString& message, const QString& actionText, std::function<void()> action,
                               const QString& confirmName = QStringLiteral("confirm"));

}  // namespace lumenta
