// The right-to-left message box with the editor's default-button rule.
#include "dialogs/rtl_message_dlg.h"

#include "dialogs/message_dialog.h"

#include <QCoreApplication>

namespace dialogs {

// The dialog is parented to the application object. No is the default button before Cancel, and
// with neither present the show overload without a default button is used.
int rtlMessageDlg(const QString& msg, MsgDlgType dlgType, MsgDlgButtons buttons, int helpContext) {
    MessageDialog dialog(QCoreApplication::instance());
    dialog.setBiDiMode(Qt::RightToLeft);
    if (buttons.contains(mbNo)) return dialog.show(msg, dlgType, buttons, mbNo, helpContext);
    if (buttons.contains(mbCancel)) return dialog.show(msg, dlgType, buttons, mbCancel, helpContext);
    return dialog.show(msg, dlgType, buttons, helpContext);
}

}  // namespace dialogs
