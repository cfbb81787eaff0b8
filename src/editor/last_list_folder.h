// The one thing the editor keeps between runs: the folder of the last list opened, so that the
// file dialog of the next start opens there. A line of text in the user's configuration folder
// ($XDG_CONFIG_HOME/tarnwell/last-list-folder, ~/.config by default).
#pragma once

#include <QString>

namespace editor {

// The folder of the last list opened, or empty when none was, or it is gone.
QString lastListFolder();

// Remembers the folder of a chosen list file; a folder that cannot be written is no failure.
void rememberListFolder(const QString& listFileName);

}  // namespace editor
