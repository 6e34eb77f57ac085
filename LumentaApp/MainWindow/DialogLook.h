#pragma once

class QDialog;
class QLineEdit;
class QMessageBox;
class QString;

namespace lumenta {

// The look of the main window's small dialogs (rename, delete confirmations):
// sized to their content and their title, the app's own symbols, plain buttons.
namespace DialogLook {

// Wide enough that the window's title bar shows `title` whole (up to a bound;
// a longer title is cut by the title bar, the dialog's text shows it whole).
void fitTitle(QDialog* dialog, const QString& title);
// Buttons with text only: no stock icons on the dialog's buttons.
void plainButtons(QDialog* dialog);
// A field wide enough for `text` (and never narrower than a usual name), up to
// a bound beyond which it scrolls.
void fitField(QLineEdit* field, const QString& text);
// An alert's symbol: the app's own warning sign instead of the stock icon.
void warningSymbol(QMessageBox* box);

}  // namespace DialogLook
}  // namespace lumenta
