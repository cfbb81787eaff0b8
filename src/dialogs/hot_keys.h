// Automatic hot keys for the message box's button captions: each button gets the first letter or
// digit of its caption that no earlier button took, marked with "&".
#pragma once

#include "dialogs/dialog_types.h"

#include <QString>

#include <utility>
#include <vector>

namespace dialogs {

// Removes every single "&" of a caption; a doubled "&&" (a literal ampersand) stays.
QString stripHotKeyMarks(const QString& caption);

// Gives the captions of the buttons, in button order, their hot keys. mbOK and mbCancel get none
// (Enter and Esc answer them); a caption without a free letter or digit gets none either.
std::vector<QString> withHotKeys(const std::vector<std::pair<MsgDlgBtn, QString>>& captions);

}  // namespace dialogs
