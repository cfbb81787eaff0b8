// rtlMessageDlg: the editor's way to ask and warn, a right-to-left MessageDialog with the safe
// button (No, else Cancel) as the default.
#pragma once

#include "dialogs/dialog_types.h"

#include <QString>

namespace dialogs {

// Shows the box and returns the result code of the button that closed it.
int rtlMessageDlg(const QString& msg, MsgDlgType dlgType, MsgDlgButtons buttons, int helpContext);

}  // namespace dialogs
