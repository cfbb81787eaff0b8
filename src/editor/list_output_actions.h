// The window's actions that hand the open list on: Print… (Ctrl+P) with a preview of the printed
// form, Save as PDF… and export to a spreadsheet (CSV or XLSX), each asking for its file in a
// dialog of its own. Whatever is being typed is written first, so the form and the sheet show the
// list as it stands.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QWidget;

namespace editor {

class ListDocument;

// The dialogs' object names, by which the window tests find them.
inline constexpr const char* kPrintPreviewName = "printPreview";
inline constexpr const char* kSavePdfDialogName = "savePdfDialog";
inline constexpr const char* kExportDialogName = "exportDialog";

class ListOutputActions : public QObject {
public:
    ListOutputActions(QWidget& window, ListDocument& document);

    QList<QAction*> actions() const;
    QAction* printAction() const { return m_print; }
    QAction* savePdfAction() const { return m_savePdf; }
    QAction* exportAction() const { return m_export; }

    // Ctrl+P and the toolbar: the printed form in a preview, from which it is printed.
    void printList();
    // The printed form into a PDF file the clerk names.
    void saveAsPdf();
    // The workers into a CSV or XLSX file the clerk names, the format by its extension.
    void exportSheet();

private:
    // The file the clerk names in a save dialog (empty when cancelled), offered beside the list.
    QString askFile(const char* objectName, const QString& title, const QStringList& filters, const QString& suggested);

    QWidget& m_window;
    ListDocument& m_document;
    QAction* m_print;
    QAction* m_savePdf;
    QAction* m_export;
};

}  // namespace editor
