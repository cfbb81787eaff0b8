// Support for the window tests: one QApplication for the whole test program (created by a
// GoogleTest environment, right to left with the Persian fonts like the editor), and a way to act
// on a modal box once it is up, from inside its own modal loop.
#pragma once

#include <QDialog>

#include <functional>

namespace dialogs::test {

// Runs action on the next modal window as soon as it is shown and active. If no modal window
// appears within a few seconds the test fails and nothing runs.
void whenModalShown(std::function<void(QDialog& dialog)> action);

// The widget that receives typed keys in the dialog: its focus widget, else the dialog itself.
QWidget& keyTarget(QDialog& dialog);

}  // namespace dialogs::test
