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

// Title, right-to-left layout, the Persian fonts and Qt's Persian texts, for the application
// object given.
void initialiseApplication(QApplication& app);

// Loads Qt's own Persian texts (Debian's qt6-translations-l10n), so that Qt's dialogs and
// buttons (the file dialog's Open, Cancel, Look in, File name ...) speak Persian; false when
// they are not installed, and Qt's dialogs then speak English.
bool installPersianTranslations(QCoreApplication& app);

}  // namespace editor
