// The list as an XLSX workbook: a right-to-left sheet of the workers (titles, one row a worker,
// a totals row whose sums are formulas with their values), and the header's fields on a second
// sheet. Written in the writer's constant-memory mode, row after row as the list is read.
#include <xlsxwriter.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/list/export_file.h"
#include "editor/list/list_export.h"
#include "editor/list/list_sheet.h"
#include "editor/list/list_sums.h"

namespace editor {

namespace {

// Whole numbers a spreadsheet's numbers (doubles) hold exactly; larger ones go as text.
constexpr std::int64_t kExactInSpreadsheet = std::int64_t{1} << 53;

// Column widths, in characters of the sheet's default font.
constexpr double kNameWidth = 16;
// Number and date columns take this width; widthOf checks for a summed column first, so a summed
// numeric column gets kAmountWidth instead.
constexpr double kCodeWidth = 12;
constexpr double kAmountWidth = 15;
constexpr double kHeaderLabelWidth = 36;
constexpr double kHeaderValueWidth = 30;

// close() passes the pointer to workbook_close through release(), so this deleter runs only while
// the unique_ptr still owns the workbook, as when an exception unwinds a Workbook.
struct WorkbookCloser {
    void operator()(lxw_workbook* workbook) const {
        // Only reached when the export failed before its own close: nothing of it is wanted.
        workbook_close(workbook);
    }
};

// Wraps one libxlsxwriter workbook so that any failure becomes a ListExportError that names the
// file's path. The three formats are made once here and shared by every sheet.
class Workbook {
public:
    Workbook(const std::string& path) : m_path(path) {
        lxw_workbook_options options{};
        // In constant-memory mode each row is flushed once a later row is started, so the sheets
        // must be written strictly top to bottom: titles, then the worker rows, then the totals.
        options.constant_memory = LXW_TRUE;
        m_workbook.reset(workbook_new_opt(path.c_str(), &options));
        // A null workbook is reported as an allocation failure, since no lxw_error comes back from
        // workbook_new_opt.
        if (!m_workbook) fail("LXW_ERROR_MEMORY_MALLOC_FAILED");
        m_title = workbook_add_format(m_workbook.get());
        format_set_bold(m_title);
        format_set_text_wrap(m_title);
        format_set_align(m_title, LXW_ALIGN_CENTER);
        // The horizontal and vertical alignments are separate properties in libxlsxwriter, so both
        // of these calls take effect together.
        format_set_align(m_title, LXW_ALIGN_VERTICAL_CENTER);
        m_amount = workbook_add_format(m_workbook.get());
        format_set_num_format(m_amount, "#,##0");
        m_total = workbook_add_format(m_workbook.get());
        format_set_num_format(m_total, "#,##0");
        format_set_bold(m_total);
        format_set_top(m_total, LXW_BORDER_THIN);
    }

    lxw_worksheet* addSheet(std::string_view name) {
        lxw_worksheet* sheet = workbook_add_worksheet(m_workbook.get(), std::string(name).c_str());
        if (sheet == nullptr) fail("LXW_ERROR_SHEETNAME");
        worksheet_right_to_left(sheet);
        return sheet;
    }

    void check(lxw_error error) const {
        if (error != LXW_NO_ERROR) fail(lxw_strerror(error));
    }

    // Empty cells write nothing. Numbers strictly inside ±2^53 go in as numbers, formatted "#,##0"
    // only for amount columns. Any larger number goes in as its decimal text, so no digit is
    // rounded away: 2^53 + 1 is written as the string "9007199254740993".
    void writeCell(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const SheetCell& cell, bool amount) {
        switch (cell.kind) {
            case SheetCell::Kind::Empty: return;
            case SheetCell::Kind::Text: check(worksheet_write_string(sheet, row, column, cell.text.c_str(), nullptr)); return;
            case SheetCell::Kind::Number:
                if (cell.number > -kExactInSpreadsheet && cell.number < kExactInSpreadsheet)
                    check(worksheet_write_number(sheet, row, column, static_cast<double>(cell.number),
                                                 amount ? m_amount : nullptr));
                else
                    check(worksheet_write_string(sheet, row, column, std::to_string(cell.number).c_str(), nullptr));
                return;
        }
    }

    void close() {
        // release() before closing, so the deleter cannot close the same workbook a second time if
        // this close fails.
        const lxw_error error = workbook_close(m_workbook.release());
        if (error != LXW_NO_ERROR) fail(lxw_strerror(error));
    }

    lxw_format* title() const { return m_title; }
    lxw_format* total() const { return m_total; }

private:
    [[noreturn]] void fail(const std::string& reason) const {
        throw ListExportError("فايل «" + m_path + "» نوشته نشد: " + reason);
    }

    std::string m_path;
    std::unique_ptr<lxw_workbook, WorkbookCloser> m_workbook;
    lxw_format* m_title = nullptr;
    lxw_format* m_amount = nullptr;
    lxw_format* m_total = nullptr;
};

double widthOf(const SheetColumn& column) {
    if (column.summed) return kAmountWidth;
    if (column.number || column.date) return kCodeWidth;
    return kNameWidth;
}

// The column widths and the frozen title row are set before any cell is written. Row 0 holds the
// titles and workers start at row 1. Each row's cells line up with sheet.columns() by index.
void writeWorkers(Workbook& book, ListSheet& sheet) {
    lxw_worksheet* workers = book.addSheet(kWorkersSheetTitle);
    const std::vector<SheetColumn>& columns = sheet.columns();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const auto column = static_cast<lxw_col_t>(c);
        book.check(worksheet_set_column(workers, column, column, widthOf(columns[c]), nullptr));
    }
    worksheet_freeze_panes(workers, 1, 0);
    for (std::size_t c = 0; c < columns.size(); ++c)
        book.check(worksheet_write_string(workers, 0, static_cast<lxw_col_t>(c), std::string(columns[c].title).c_str(),
                                          book.title()));

    // Each summed column's total is kept here while the rows stream past. It becomes the cached
    // value of the totals formula, because the flushed rows cannot be read back.
    std::vector<ListSum> sums(columns.size(), 0);
    std::vector<SheetCell> cells;
    lxw_row_t row = 1;
    while (sheet.nextRow(cells)) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            book.writeCell(workers, row, static_cast<lxw_col_t>(c), cells[c], columns[c].summed);
            if (columns[c].summed && cells[c].isNumber()) sums[c] += cells[c].number;
        }
        ++row;
    }

    // The totals row: each sum a formula over the rows above it, with its value for programs
    // that read the file without working the formula out.
    const lxw_row_t totals = row;
    if (!columns.empty()) book.check(worksheet_write_string(workers, totals, 0, std::string(kTotalsTitle).c_str(), book.total()));
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (!columns[c].summed) continue;
        char range[LXW_MAX_CELL_RANGE_LENGTH];
        // With three workers in rows 1–3, totals is 4 and column 1 gets the range "B2:B4", the
        // sheet's one-based rows 2 to 4.
        lxw_rowcol_to_range(range, 1, static_cast<lxw_col_t>(c), totals > 1 ? totals - 1 : 1, static_cast<lxw_col_t>(c));
        const std::string formula = "=SUM(" + std::string(range) + ")";
        book.check(worksheet_write_formula_num(workers, totals, static_cast<lxw_col_t>(c), formula.c_str(), book.total(),
                                               static_cast<double>(sums[c])));
    }
}

// One row per header item: the title-formatted label in column 0 and the unformatted value in
// column 1.
void writeHeader(Workbook& book, const ListSheet& sheet) {
    lxw_worksheet* header = book.addSheet(kHeaderSheetTitle);
    book.check(worksheet_set_column(header, 0, 0, kHeaderLabelWidth, nullptr));
    book.check(worksheet_set_column(header, 1, 1, kHeaderValueWidth, nullptr));
    lxw_row_t row = 0;
    for (const SheetItem& item : sheet.header()) {
        book.check(worksheet_write_string(header, row, 0, std::string(item.column.title).c_str(), book.title()));
        book.writeCell(header, row, 1, item.value, false);
        ++row;
    }
}

}  // namespace

// The workers sheet is added first, so it is the workbook's first tab. Reading, writing and
// closing all run inside removedOnFailure with the target path.
void exportListXlsx(const ListFiles& files, ListLayout layout, const std::string& path) {
    ListSheet sheet(files, layout);
    removedOnFailure(path, [&] {
        Workbook book(path);
        writeWorkers(book, sheet);
        writeHeader(book, sheet);
        book.close();
    });
}

}  // namespace editor
