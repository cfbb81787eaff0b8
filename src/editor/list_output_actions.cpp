// Print, PDF and spreadsheet actions of the window.
#include "editor/list_output_actions.h"

#include <QAction>
#include <stdexcept>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWidget>

#include "editor/handler_guard.h"
#include "editor/list/list_document.h"
#include "editor/list/list_export.h"
#include "editor/list/list_opening.h"
#include "printout/list_pdf.h"
#include "printout/list_printout.h"

namespace editor {

namespace {

// The filters keep the "Name (*.ext)" shape because withExtension cuts the extension out of the
// chosen filter, from its "*." up to the closing parenthesis.
constexpr const char* kPrintText = "چاپ…";
constexpr const char* kPrintTip = "چاپ ليست به شكل فرمي كه به بيمه داده مي شود، با پيش نمايش (Ctrl+P)";
constexpr const char* kPreviewTitle = "پيش نمايش چاپ ليست";
constexpr const char* kSavePdfText = "ذخيره به صورت PDF…";
constexpr const char* kSavePdfTip = "همان فرم چاپي در فايل PDF";
constexpr const char* kExportText = "خروجي جدول…";
constexpr const char* kExportTip = "كاركنان ليست در فايل CSV يا XLSX براي برنامه هاي جدول";
constexpr const char* kPdfFilter = "PDF (*.pdf)";
constexpr const char* kXlsxFilter = "XLSX (*.xlsx)";
constexpr const char* kCsvFilter = "CSV (*.csv)";

// The open list's files and layout, with whatever is being typed written first.
struct ListNow {
    ListFiles files;
    ListLayout layout;
};

// Throws instead of returning an empty value, so each action stops before any dialog or file is
// touched when no list with an active worker table is open.
ListNow listNow(ListDocument& document) {
    if (!document.layout() || document.workerTable() == nullptr || !document.workerTable()->active())
        throw std::runtime_error("ليستي باز نيست");
    // Edits still being typed are written before openListFiles is asked for the files, so the
    // printout, PDF or sheet read the list as it stands.
    document.postPendingEdits();
    // The layout is copied into the returned value, so the output works from this copy of it.
    return {openListFiles(document), *document.layout()};
}

// The file the name stands for, with the extension of the chosen filter when it has none.
QString withExtension(const QString& file, const QString& filter) {
    // A name with any suffix is kept as is: "workers.csv" chosen under the XLSX filter stays a CSV
    // name. Without one, "report" under "PDF (*.pdf)" gives star 5 and ")" at 10, so mid(6, 4)
    // adds ".pdf".
    if (!QFileInfo(file).suffix().isEmpty()) return file;
    const qsizetype star = filter.indexOf(QStringLiteral("*."));
    return file + filter.mid(star + 1, filter.indexOf(QLatin1Char(')')) - star - 1);
}

}  // namespace

// This object and its three actions are parented to the window, which owns them.
ListOutputActions::ListOutputActions(QWidget& window, ListDocument& document)
    : QObject(&window),
      m_window(window),
      m_document(document),
      m_print(new QAction(QString::fromUtf8(kPrintText), &window)),
      m_savePdf(new QAction(QString::fromUtf8(kSavePdfText), &window)),
      m_export(new QAction(QString::fromUtf8(kExportText), &window)) {
    setObjectName(QStringLiteral("listOutputs"));
    m_print->setObjectName(QStringLiteral("actPrint"));
    m_print->setToolTip(QString::fromUtf8(kPrintTip));
    // Only Print gets a shortcut and is added to the window, with a window-wide context, so Ctrl+P
    // works wherever the keyboard is in the window.
    m_print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    m_print->setShortcutContext(Qt::WindowShortcut);
    window.addAction(m_print);
    m_savePdf->setObjectName(QStringLiteral("actSavePdf"));
    m_savePdf->setToolTip(QString::fromUtf8(kSavePdfTip));
    m_export->setObjectName(QStringLiteral("actExport"));
    m_export->setToolTip(QString::fromUtf8(kExportTip));
    // Each handler goes through guarded, like the preview's paint requests below, so a throw from
    // listNow or from the output ends there.
    connect(m_print, &QAction::triggered, this, guarded([this](bool) { printList(); }));
    connect(m_savePdf, &QAction::triggered, this, guarded([this](bool) { saveAsPdf(); }));
    connect(m_export, &QAction::triggered, this, guarded([this](bool) { exportSheet(); }));
}

QList<QAction*> ListOutputActions::actions() const { return {m_print, m_savePdf, m_export}; }

void ListOutputActions::printList() {
    const ListNow list = listNow(m_document);
    QPrinter printer(QPrinter::HighResolution);
    printout::setFormPage(printer);
    // The print job is named after the worker file's base name.
    printer.setDocName(QFileInfo(QString::fromStdString(list.files.workerPath)).completeBaseName());
    QPrintPreviewDialog preview(&printer, &m_window);
    preview.setObjectName(QString::fromLatin1(kPrintPreviewName));
    preview.setWindowTitle(QString::fromUtf8(kPreviewTitle));
    // The lambda holds list by reference, which lasts because exec() runs the preview modally
    // within this scope. Each repaint the preview requests paints from the same copy of files and
    // layout.
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
            guarded([&list](QPrinter* target) { printout::paintList(list.files, list.layout, *target); }));
    preview.exec();
}

void ListOutputActions::saveAsPdf() {
    const ListNow list = listNow(m_document);
    const QFileInfo worker(QString::fromStdString(list.files.workerPath));
    // The suggested file sits beside the worker file, with its base name: "workers.dbf" in a
    // folder offers "workers.pdf" there.
    const QString file = askFile(kSavePdfDialogName, QString::fromUtf8(kSavePdfText), {QString::fromUtf8(kPdfFilter)},
                                 worker.absolutePath() + QLatin1Char('/') + worker.completeBaseName() + QStringLiteral(".pdf"));
    // An empty name means the dialog was cancelled, and nothing is written.
    if (file.isEmpty()) return;
    printout::writeListPdf(list.files, list.layout, file.toStdString());
}

void ListOutputActions::exportSheet() {
    const ListNow list = listNow(m_document);
    const QFileInfo worker(QString::fromStdString(list.files.workerPath));
    // XLSX is listed first, matching the suggested ".xlsx" name, so it is the filter selected
    // unless the clerk picks CSV.
    const QString file = askFile(kExportDialogName, QString::fromUtf8(kExportText),
                                 {QString::fromUtf8(kXlsxFilter), QString::fromUtf8(kCsvFilter)},
                                 worker.absolutePath() + QLatin1Char('/') + worker.completeBaseName() + QStringLiteral(".xlsx"));
    if (file.isEmpty()) return;
    // exportList gets the name with its extension; the format follows that extension.
    exportList(list.files, list.layout, file.toStdString());
}

QString ListOutputActions::askFile(const char* objectName, const QString& title, const QStringList& filters,
                                   const QString& suggested) {
    QFileDialog dialog(&m_window, title);
    dialog.setObjectName(QString::fromLatin1(objectName));
    // A Qt-drawn dialog is a widget carrying the object name set above, by which the window tests
    // find it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.selectFile(suggested);
    // Rejection or no selection both give an empty string, which the callers take as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    // The filter selected at acceptance decides the extension added to a bare name.
    return withExtension(dialog.selectedFiles().front(), dialog.selectedNameFilter());
}

}  // namespace editor
