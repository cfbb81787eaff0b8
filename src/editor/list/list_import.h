// Workers taken into an open list from rows of text: a spreadsheet's lines pasted under the last
// row of the worker grid, or a CSV file (an exported list imports back as it was). Each row
// becomes a new worker through the list document exactly as if a clerk had typed it cell by cell:
// the new row's defaults, every cell through its field's input hook and the row rules, the
// nationality before the national code, the amounts before the total (so the non-insurable part
// survives), then the row saved, the header's count and totals following. A row any rule refuses
// is taken back whole and reported with its line, the column and the rule's message; the others
// are saved.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

class ListDocument;

struct RefusedRow {
    int line = 0;        // counted from 1 over the lines given, a titles line included
    std::string column;  // the field's display label; empty when the refusal names no field
    std::string message;
};

struct ImportOutcome {
    int taken = 0;
    std::vector<RefusedRow> refused;
    bool titlesLine = false;  // the first line named the columns and was not taken as a worker
};

// The worker fields of the open list in the order of its grid's columns.
std::vector<std::string> workerGridFields(const ListDocument& document);

// Adds a worker for every line that has a cell with text. A first line whose cells are the
// grid's column titles (or field names) says which column each cell belongs to; otherwise cell i
// goes to positionalFields[i] (the grid's columns from the one where a paste lands). Cells of
// columns a new worker derives (the header's workshop, year, month and list number, the wages and
// shares the money rule works out) and of unknown columns are skipped, as are empty cells. A
// pending change of a worker row is written first. Raises only what stops the whole import (a
// list that is not open, a change of the header that cannot be taken back).
ImportOutcome importWorkers(ListDocument& document, const std::vector<std::vector<std::string>>& lines,
                            const std::vector<std::string>& positionalFields);

// The rows of a CSV file (as exported, or any comma- or tab-separated text in UTF-8) added as
// workers in the grid's column order. Raises ListImportError for a file it cannot read.
ImportOutcome importWorkersFromFile(ListDocument& document, const std::string& path);

class ListImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace editor
