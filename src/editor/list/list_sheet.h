// The list as a sheet: the worker grid's columns in the grid's order (those the list has), one
// line a live worker, each cell as the clerk reads it before any formatting: Iran System text
// decoded, other text through the list's code page, numbers as numbers, dates as stored; and the
// header row as label/value items in the header grid's order. Read straight through the engine
// one record at a time, so a list of any size is read in the memory of one row. The exports
// (CSV, XLSX) and the printed form all read a list through this.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/list/list_check.h"
#include "editor/list/list_layout.h"

namespace editor {

class ListTableReader;

struct SheetColumn {
    std::string_view field;
    std::string_view title;  // the field's display label in the list's layout
    bool number = false;     // an integer field, or a number a text column keeps
    bool date = false;       // eight digits yyyyMMdd as stored
    bool summed = false;     // days and amounts, which a totals line adds up
};

struct SheetCell {
    enum class Kind { Empty, Text, Number };
    Kind kind = Kind::Empty;
    std::string text;  // a text cell's decoded text
    std::int64_t number = 0;

    bool isNumber() const { return kind == Kind::Number; }
    // What a line of text shows: the text, the number in decimal, nothing for an empty cell.
    std::string plainText() const;
};

// One field of the header with its value.
struct SheetItem {
    SheetColumn column;
    SheetCell value;
};

class ListSheet {
public:
    // Opens both files read-only and shared; raises the engine's errors for a file it cannot read.
    ListSheet(const ListFiles& files, ListLayout layout);
    ~ListSheet();
    ListSheet(const ListSheet&) = delete;
    ListSheet& operator=(const ListSheet&) = delete;

    const std::vector<SheetColumn>& columns() const { return m_columns; }
    // The column of a field, or -1 when the list has none.
    int columnOf(std::string_view field) const;

    // Reads the next live worker into cells (one per column); false after the last.
    bool nextRow(std::vector<SheetCell>& cells);
    // Starts again from the first worker.
    void rewind() { m_nextRecord = 1; }
    // Live workers in the file, counted by a pass over it that leaves the reading where it was.
    int countWorkers();

    // The header row's fields in the header grid's order; empty when the header file has no row.
    const std::vector<SheetItem>& header() const { return m_header; }
    // The header's value of a field, an empty cell when the header has none.
    SheetCell headerValue(std::string_view field) const;

private:
    struct Source;
    std::unique_ptr<ListTableReader> m_workers;
    std::vector<SheetColumn> m_columns;
    std::vector<Source> m_sources;
    std::vector<SheetItem> m_header;
    int m_nextRecord = 1;
};

// The fields of a table of the list in the order its grid shows them, with the layout's labels:
// those the layout has and the table holds (holds says which; today's columns only when held).
std::vector<SheetColumn> sheetColumns(ListLayout layout, ListTable table,
                                      const std::function<bool(std::string_view field)>& holds);

}  // namespace editor
