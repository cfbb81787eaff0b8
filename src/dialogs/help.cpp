// Process-wide help hook.
#include "dialogs/help.h"

#include <utility>

namespace dialogs {

namespace {
// A function-local static is built on first use, so setHelpHandler works even when called during
// other files' static initialisation.
HelpHandler& installedHandler() {
    static HelpHandler handler;
    return handler;
}
}  // namespace

HelpHandler setHelpHandler(HelpHandler handler) {
    return std::exchange(installedHandler(), std::move(handler));
}

void showHelp(int helpContext) {
    if (const HelpHandler& h = installedHandler()) h(helpContext);
}

}  // namespace dialogs
