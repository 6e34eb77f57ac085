#pragma once

#include <QString>

#include <functional>

class QInputDialog;
class QWidget;

namespace lumenta {

// A dialog that renames something: a titled field that starts from the present
// name, the action's button and Cancel. Sized to its title and to the name, so
// neither is cut. Shown with open(); deletes itself when closed; `rename` runs
// with the field's text only when the action's button is pressed.
QInputDialog* openRenameDialog(QWidget* parent, const QString& objectName, const QString& title, const QString& label,
                               const QString& name, const QString& actionText,
                               std::function<void(const QString&)> rename);

}  // namespace lumenta
