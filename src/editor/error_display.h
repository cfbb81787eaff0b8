// The application's error display: how a failure that escaped a handler of the window reaches
// the user. A box with the error icon and one OK button, captioned with the application title.
#pragma once

#include <string>
#include <string_view>

namespace editor {

// The text shown for an error message: the message with a full stop appended when its last
// character's code is above that of the full stop (so Persian messages end with ".").
std::string errorDisplayText(std::string_view message);

// Shows the error display, the message in the clerk's words, and returns when the user has
// closed it. Never throws: if even the box cannot be shown, the message as raised goes to
// standard error.
void showErrorDisplay(std::string_view message) noexcept;

}  // namespace editor
