// The program's start: ask for a list file, then show the editor window modally on it.
#pragma once

#include <QString>

#include <memory>

class QFileDialog;

namespace editor {

// The file dialog of the start: its title and the one filter, which offers .DBF files in any
// letter case, open in the folder of the last list opened. Qt's own dialog, so that it looks and
// answers alike everywhere.
std::unique_ptr<QFileDialog> createListFileDialog();

// Runs the file dialog; the full path of the chosen file (whose folder is remembered), empty
// when cancelled.
QString askForListFile();

// The whole start-up sequence after the application object exists; returns the exit code.
int runStartUp();

}  // namespace editor
