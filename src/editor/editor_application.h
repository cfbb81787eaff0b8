// The application object: Qt's, with the title and reading order of the editor, and a last
// line of defence that keeps any exception a guard missed from unwinding through Qt.
#pragma once

#include <QApplication>

namespace editor {

class EditorApplication : public QApplication {
public:
    // The command line is not read: Qt gets the program name only.
    EditorApplication();

    bool notify(QObject* receiver, QEvent* event) override;

private:
    static int s_argc;
    static char* s_argv[];
};

// Title, right-to-left layout and the Persian fonts, for the application object given.
void initialiseApplication(QApplication& app);

}  // namespace editor
