// The application's help, as far as the message box needs it: a help button asks for the help
// of a context number. The program installs what answers; by default nothing does.
#pragma once

#include <functional>

namespace dialogs {

using HelpHandler = std::function<void(int helpContext)>;

// Installs the handler and returns the one it replaces.
HelpHandler setHelpHandler(HelpHandler handler);

// Shows the help of a context through the installed handler, if any.
void showHelp(int helpContext);

}  // namespace dialogs
