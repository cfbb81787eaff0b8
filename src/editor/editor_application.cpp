// Setting up the application object.
#include "editor/editor_application.h"

#include "dialogs/persian_font.h"
#include "editor/application_title.h"
#include "editor/handler_guard.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace editor {

namespace {
char programName[] = "tarnwell";
}  // namespace

int EditorApplication::s_argc = 1;
char* EditorApplication::s_argv[] = {programName, nullptr};

EditorApplication::EditorApplication() : QApplication(s_argc, s_argv) { initialiseApplication(*this); }

bool EditorApplication::notify(QObject* receiver, QEvent* event) {
    bool handled = false;
    runGuarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void initialiseApplication(QApplication& app) {
    // The title is the application name, not a display name, so that Qt does not append it to
    // every window caption.
    QCoreApplication::setApplicationName(QString::fromUtf8(kApplicationTitle.data(), qsizetype(kApplicationTitle.size())));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    app.setFont(dialogs::withPersianFamilies(QApplication::font()));
    installPersianTranslations(app);
}

bool installPersianTranslations(QCoreApplication& app) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace editor
