// The buttons of the dialogs that write a new list: «ساختن», which accepts the dialog (whose
// accept writes the list or says why it cannot), and the message box's own Cancel.
#pragma once

class QDialog;
class QDialogButtonBox;

namespace editor {

// Made as a child of dialog and wired to its accept and reject.
QDialogButtonBox* createButtons(QDialog& dialog);

}  // namespace editor
