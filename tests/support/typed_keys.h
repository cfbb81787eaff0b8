// Typing into the widget that has the focus as a user does, for the tests of the window layers.
#pragma once

#include <QString>

namespace test_support {

// Sends text as typed keys, a press and a release per character, to whatever has the focus at
// that moment (Persian letters and digits included); stops when nothing has the focus.
void typeText(const QString& text);

}  // namespace test_support
