// Reading a list as a sheet, through the engine-level table reader.
#include "editor/list/list_sheet.h"

#include "codecs/code_page.h"
#include "codecs/iran_system.h"
#include "dbf/dbf_globals.h"
#include "editor/list/list_table_reader.h"
#include "editor/list/worker_row_rules.h"

namespace editor {

// Where a column's cells come from in the file, and how its bytes are read.
struct ListSheet::Source {
    // The column's index in the worker or header file, as the reader knows it.
    int fileColumn;
    bool iranSystem;
    // When true, the cell is read as a number first, and text is used only as a fallback.
    bool number;
};

namespace {

// The label a layout gives a field; today's columns have one for either layout.
std::string_view labelIn(ListLayout layout, ListTable table, const LayoutField& field) {
    // The label comes from the chosen layout's own declaration of the field. When the layout does
    // not declare it, the field's own label is used.
    for (const LayoutField& declared : layoutFields(layout, table))
        if (declared.name == field.name) return declared.label;
    return field.label;
}

SheetCell cellOf(const ListTableReader& reader, int fileColumn, bool iranSystem, bool number) {
    SheetCell cell;
    // A cell takes the number path when it is declared numeric or its file column is not text. A
    // cell that is neither empty nor a number falls through and is shown as text.
    if (number || !reader.isTextColumn(fileColumn)) {
        const NumberCell value = reader.number(fileColumn);
        if (value.isNumber()) {
            cell.kind = SheetCell::Kind::Number;
            cell.number = value.value;
            return cell;
        }
        if (value.kind == NumberCell::Kind::Empty) return cell;
        // Neither empty nor a number: shown as the file holds it.
    }
    const std::string_view stored = reader.text(fileColumn);
    // Only a stored text that is fully empty gives an empty cell. Blanks are not trimmed, so they
    // still become a text cell.
    if (stored.empty()) return cell;
    cell.kind = SheetCell::Kind::Text;
    // The bytes are decoded from Iran System when the field is declared so, and otherwise from the
    // ANSI code page in the dbf globals.
    cell.text = iranSystem ? codecs::iranSystemToUnicode(stored)
                           : codecs::decodeCodePage(stored, dbf::DbfGlobals::instance().ansiCodePage());
    return cell;
}

bool isIranSystem(ListTable table, std::string_view field) {
    for (const ListFieldDecl& decl : listFieldDecls(table))
        if (decl.name == field) return decl.iranSystem;
    return false;
}

}  // namespace

std::string SheetCell::plainText() const {
    switch (kind) {
        case Kind::Empty: return {};
        case Kind::Text: return text;
        case Kind::Number: return std::to_string(number);
    }
    // This is reached only for a kind value outside the three cases.
    return {};
}

std::vector<SheetColumn> sheetColumns(ListLayout layout, ListTable table,
                                      const std::function<bool(std::string_view field)>& holds) {
    std::vector<SheetColumn> columns;
    // Columns follow grid placement order. A field is kept only when the layout has it and holds
    // says the file has it too.
    for (const LayoutField& field : gridPlacementOrder(table)) {
        if (!layoutHasField(layout, table, field.name) || !holds(field.name)) continue;
        columns.push_back({
            .field = field.name,
            .title = labelIn(layout, table, field),
            .number = field.kind != ValueKind::String,
            .date = rowRuleFor(field.name) == RowRule::Date,
            .summed = (field.grid.flags & kSummed) != 0,
        });
    }
    return columns;
}

ListSheet::ListSheet(const ListFiles& files, ListLayout layout)
    : m_workers(std::make_unique<ListTableReader>(files.workerPath)) {
    m_columns = sheetColumns(layout, ListTable::Worker,
                             [this](std::string_view field) { return m_workers->column(field) >= 0; });
    // m_sources runs parallel to m_columns, index for index, and nextRow depends on that.
    for (const SheetColumn& column : m_columns)
        m_sources.push_back({m_workers->column(column.field), isIranSystem(ListTable::Worker, column.field), column.number});

    // The header reader is local: only the cell values of its first readable record are kept. If
    // no record reads, m_header stays empty and headerValue answers empty cells.
    ListTableReader header(files.headerPath);
    int headerRecord = 1;
    while (headerRecord <= header.recordCount() && !header.read(headerRecord)) ++headerRecord;
    if (headerRecord > header.recordCount()) return;
    for (const SheetColumn& column : sheetColumns(layout, ListTable::Header,
                                                  [&](std::string_view field) { return header.column(field) >= 0; })) {
        const int fileColumn = header.column(column.field);
        m_header.push_back({column, cellOf(header, fileColumn, isIranSystem(ListTable::Header, column.field), column.number)});
    }
}

ListSheet::~ListSheet() = default;

int ListSheet::columnOf(std::string_view field) const {
    // The index returned here is also the field's index in the cells filled by nextRow.
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field == field) return static_cast<int>(i);
    return -1;
}

bool ListSheet::nextRow(std::vector<SheetCell>& cells) {
    while (m_nextRecord <= m_workers->recordCount()) {
        // The record counter moves past records that fail to read. Since it is never reset, the
        // sheet gives a single pass over the rows.
        if (!m_workers->read(m_nextRecord++)) continue;
        // The caller's vector is reused from row to row, and is sized to the column count.
        cells.resize(m_sources.size());
        for (std::size_t i = 0; i < m_sources.size(); ++i)
            cells[i] = cellOf(*m_workers, m_sources[i].fileColumn, m_sources[i].iranSystem, m_sources[i].number);
        return true;
    }
    return false;
}

int ListSheet::countWorkers() {
    int count = 0;
    // The count reads every record afresh and does not touch m_nextRecord, so it does not disturb
    // a pass through nextRow.
    for (int record = 1; record <= m_workers->recordCount(); ++record)
        if (m_workers->read(record)) ++count;
    return count;
}

SheetCell ListSheet::headerValue(std::string_view field) const {
    for (const SheetItem& item : m_header)
        if (item.column.field == field) return item.value;
    return {};
}

}  // namespace editor
