// Tarnwell's entry: no command line, no settings; the program asks for a list file and edits it.
#include "editor/editor_application.h"
#include "editor/start_up.h"

int main() {
    editor::EditorApplication app;
    return editor::runStartUp();
}
