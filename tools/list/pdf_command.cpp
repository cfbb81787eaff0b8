// pdf: the list as the printed form in a PDF file, made without a display: the tool starts Qt on
// its offscreen platform whatever the environment asks for.
#include <QGuiApplication>
#include <cstdio>

#include "list_tool.h"
#include "opened_list.h"
#include "printout/list_pdf.h"
#include "printout/list_printout.h"

namespace listtool {

namespace {

// Qt's notes about the session it runs in (no runtime folder, an offscreen screen) are no concern
// of a command-line tool; what Qt reports as an error still reaches standard error.
void qtMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "tarnwell-list: %s\n", message.toLocal8Bit().constData());
}

}  // namespace

int runPdf(const Invocation& invocation) {
    const std::string& out = invocation.operands[1];
    OpenedList list(invocation.list);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(qtMessage);
    int argc = 1;
    char name[] = "tarnwell-list";
    char* argv[] = {name, nullptr};
    QGuiApplication application(argc, argv);
    int pages = 0;
    try {
        pages = printout::writeListPdf(list.files(), list.layout(), out);
    } catch (const std::exception& e) {
        throw ToolFailure(e.what(), kExitFound);
    }
    writeOutput(std::to_string(pages) + (pages == 1 ? " page\n" : " pages\n"));
    flushOutput();
    return kExitOk;
}

}  // namespace listtool
