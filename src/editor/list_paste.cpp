// Pasting workers into the worker grid.
#include "editor/list_paste.h"

#include <algorithm>

#include "dataset/data_set.h"
#include "dataset/dbf_table.h"
#include "dialogs/rtl_message_dlg.h"
#include "editor/list/csv_text.h"
#include "editor/list/list_document.h"
#include "editor/list/list_import.h"
#include "grids/data_grid.h"
#include "grids/record_table_model.h"

namespace editor {

namespace {

QString utf8(const std::string& text) { return QString::fromStdString(text); }

// The worker fields from the grid's current column on, in the grid's order.
std::vector<std::string> fieldsFromCurrentColumn(const ListDocument& document, const grids::DataGrid& grid) {
    // Example: with grid fields A, B, C and the current cell in B, the paste fills B then C. With
    // no current column, or a field not among the worker fields, all fields are kept.
    std::vector<std::string> fields = workerGridFields(document);
    const int column = grid.currentColumn();
    const dataset::Field* field = column >= 0 ? grid.model()->fieldAt(column) : nullptr;
    if (field == nullptr) return fields;
    const auto at = std::find(fields.begin(), fields.end(), field->fieldName());
    if (at != fields.end()) fields.erase(fields.begin(), at);
    return fields;
}

}  // namespace

bool pasteAddsWorkers(const ListDocument& document, const grids::DataGrid& grid, const QString& text) {
    const dataset::DbfTable* workers = document.workerTable();
    // While a cell editor is open, the paste belongs to that editor, not to the rows.
    if (workers == nullptr || !workers->active() || grid.isEditing()) return false;
    // One cell is not enough: the text needs a tab or a line break inside it. A single value
    // copied with a trailing newline, "123\n", is trimmed and so stays a cell paste.
    if (!text.contains(QLatin1Char('\t')) && !text.trimmed().contains(QLatin1Char('\n'))) return false;
    // Workers are added only on the unsaved new row or in a list with no workers yet.
    return workers->state() == dataset::dsInsert || (workers->state() == dataset::dsBrowse && workers->recordCount() == 0);
}

void pasteWorkers(ListDocument& document, grids::DataGrid& grid, const QString& text) {
    dataset::DbfTable* workers = document.workerTable();
    // The fields are read before the insert is cancelled, while the grid's current column is still
    // the one the paste landed in.
    const std::vector<std::string> fields = fieldsFromCurrentColumn(document, grid);
    // The blank new row is dropped, so that it is not saved as an empty worker.
    if (workers->state() == dataset::dsInsert) workers->cancel();
    const ImportOutcome outcome = importWorkers(document, parseCsv(text.toStdString()), fields);
    // With no refused row there is no box, even when nothing was taken.
    if (outcome.refused.empty()) return;

    QString message = QString::fromUtf8(kPastedWorkers).arg(outcome.taken) + QLatin1Char('\n') +
                      QString::fromUtf8(kPasteRefusedRows);
    for (const RefusedRow& row : outcome.refused) {
        message += QLatin1Char('\n');
        // A refusal tied to no column uses the shorter line, number and message only.
        message += row.column.empty()
                       ? QString::fromUtf8(kPasteRefusedLineNoColumn).arg(row.line).arg(utf8(row.message))
                       : QString::fromUtf8(kPasteRefusedLine).arg(row.line).arg(utf8(row.column), utf8(row.message));
    }
    dialogs::rtlMessageDlg(message, dialogs::mtWarning, {dialogs::mbOK}, 0);
}

}  // namespace editor
