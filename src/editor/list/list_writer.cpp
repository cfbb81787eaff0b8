// Creating list files from the layout tables.
#include "editor/list/list_writer.h"

#include <filesystem>

#include "dataset/dbf_table.h"
#include "editor/list/list_tables.h"

namespace editor {

namespace {

// Each value kind is written as the matching dataset type; a value outside the enum falls back to
// text.
dataset::FieldType storedType(ValueKind kind) {
    switch (kind) {
        case ValueKind::String: return dataset::ftString;
        case ValueKind::Int16: return dataset::ftSmallint;
        case ValueKind::Int32: return dataset::ftInteger;
        case ValueKind::Int64: return dataset::ftLargeint;
    }
    return dataset::ftString;
}

// A column of today's layouts as those programs write it: "C" text or "N" whole numbers.
struct WrittenColumn {
    std::string_view name;
    char type;
    int width;
};

// Numbers take the integer kind a column of their width presents as.
ExtraColumn column(const WrittenColumn& written) {
    dataset::FieldType type = dataset::ftString;
    if (written.type == 'N') {
        // Width decides the integer kind: up to 4 digits fit a 16-bit integer (9999), up to 9 a
        // 32-bit one, wider columns 64-bit. Example: N 2 gives smallint, N 5 integer, N 12
        // largeint.
        type = written.width <= 4 ? dataset::ftSmallint : written.width <= 9 ? dataset::ftInteger : dataset::ftLargeint;
    }
    return {std::string(written.name), type, written.width};
}

// The template's columns beyond layout 1 and the ones it writes narrower.
constexpr WrittenColumn kTemplateYears[] = {{"DSK_YY", 'N', 2}, {"DSW_YY", 'N', 2}};
// Appended after the layout-1 header columns in the template shape.
constexpr WrittenColumn kTemplateHeaderExtras[] = {{"DSK_INC", 'N', 12}, {"DSK_SPOUSE", 'N', 12}};
// DSW_SPOUSE is text here, although the header's DSK_SPOUSE is a number.
constexpr WrittenColumn kTemplateWorkerExtras[] = {{"DSW_INC", 'N', 12}, {"DSW_SPOUSE", 'C', 10}};

// The insurer program's header columns in its own order and widths; listFileColumns returns this
// list whole, whatever the layout.
constexpr WrittenColumn kInsurerProgramHeader[] = {
    {"DSK_ID", 'C', 10},     {"DSK_NAME", 'C', 100},   {"DSK_FARM", 'C', 100},  {"DSK_ADRS", 'C', 100},
    {"DSK_KIND", 'N', 1},    {"DSK_YY", 'N', 2},       {"DSK_MM", 'N', 2},      {"DSK_LISTNO", 'C', 12},
    {"DSK_DISC", 'C', 100},  {"DSK_NUM", 'N', 5},      {"DSK_TDD", 'N', 6},     {"DSK_TROOZ", 'N', 12},
    {"DSK_TMAH", 'N', 13},   {"DSK_TMAZ", 'N', 12},    {"DSK_TMASH", 'N', 12},  {"DSK_TTOTL", 'N', 13},
    {"DSK_TBIME", 'N', 12},  {"DSK_TKOSO", 'N', 12},   {"DSK_BIC", 'N', 12},    {"DSK_RATE", 'N', 5},
    {"DSK_PRATE", 'N', 2},   {"DSK_TBIM20", 'N', 12},  {"DSK_BIMH", 'N', 12},   {"MON_PYM", 'C', 3},
    {"DSK_INC", 'N', 19},    {"DSK_SPOUSE", 'N', 19},
};

constexpr WrittenColumn kInsurerProgramWorker[] = {
    {"DSW_ID", 'C', 10},    {"DSW_YY", 'N', 2},     {"DSW_MM", 'N', 2},      {"DSW_LISTNO", 'C', 12},
    {"DSW_ID1", 'C', 8},    {"DSW_FNAME", 'C', 20}, {"DSW_LNAME", 'C', 25},  {"DSW_DNAME", 'C', 20},
    {"DSW_IDNO", 'C', 15},  {"DSW_IDPLC", 'C', 30}, {"DSW_IDATE", 'C', 8},   {"DSW_BDATE", 'C', 8},
    {"DSW_SEX", 'C', 3},    {"DSW_NAT", 'C', 10},   {"DSW_OCP", 'C', 50},    {"DSW_SDATE", 'C', 8},
    {"DSW_EDATE", 'C', 8},  {"DSW_DD", 'N', 2},     {"DSW_ROOZ", 'N', 12},   {"DSW_MAH", 'N', 12},
    {"DSW_MAZ", 'N', 12},   {"DSW_MASH", 'N', 12},  {"DSW_TOTL", 'N', 12},   {"DSW_BIME", 'N', 12},
    {"DSW_PRATE", 'N', 2},  {"DSW_KOSO", 'N', 12},  {"DSW_BIME20", 'N', 12}, {"PER_NATCOD", 'C', 10},
    {"DSW_JOB", 'C', 10},   {"DSW_INC", 'N', 19},   {"DSW_SPOUSE", 'N', 19},
};

template <std::size_t N>
std::vector<ExtraColumn> columnsOf(const WrittenColumn (&written)[N]) {
    std::vector<ExtraColumn> columns;
    for (const WrittenColumn& w : written) columns.push_back(column(w));
    return columns;
}

}  // namespace

// InsurerProgram returns a fixed column list; Template1403 forces layout 1; Declared returns the
// layout's fields as declared; any other shape also narrows the year columns and appends the
// template extras.
std::vector<ExtraColumn> listFileColumns(ListLayout layout, ListColumns columns, ListTable table) {
    const bool header = table == ListTable::Header;
    if (columns == ListColumns::InsurerProgram)
        return header ? columnsOf(kInsurerProgramHeader) : columnsOf(kInsurerProgramWorker);
    if (columns == ListColumns::Template1403) layout = ListLayout::Layout1;
    std::vector<ExtraColumn> result;
    for (const LayoutField& field : layoutFields(layout, table))
        result.push_back({std::string(field.name), storedType(field.kind), field.width});
    if (columns == ListColumns::Declared) return result;
    for (ExtraColumn& c : result) {
        for (const WrittenColumn& year : kTemplateYears)
            if (c.name == year.name) c = column(year);
    }
    for (const ExtraColumn& extra : header ? columnsOf(kTemplateHeaderExtras) : columnsOf(kTemplateWorkerExtras))
        result.push_back(extra);
    return result;
}

void writeListTable(const std::string& folder, const std::string& fileName, const ListFileShape& shape,
                    ListTable which, int rowCount, const std::function<void(int, FieldValues&)>& row) {
    // A table object takes a relative folder as relative to the program; the caller means the
    // working folder.
    const std::filesystem::path where = std::filesystem::absolute(folder);
    // Any earlier file of that name is deleted first; a missing file is not an error, but a file
    // that cannot be removed throws.
    std::filesystem::remove(where / fileName);
    dataset::DbfTable table("writer");
    // Appending an empty element leaves a trailing separator, so the table takes the path as a
    // folder.
    table.setFilePath((where / "").string());
    table.setTableName(fileName);
    // A dBase III header with the language driver byte set, as the insurer's lists have it; a
    // level-3 table would leave that byte zero.
    table.setTableLevel(kListTableLevel);
    table.setLanguageId(kListLanguageId);
    std::vector<std::string> columns;
    for (const ExtraColumn& written : listFileColumns(shape.layout, shape.columns, which)) {
        // Omitted columns are skipped before replacements are looked up, so an omitted column is
        // never written even when it has a replacement.
        if (shape.omittedColumns.contains(written.name)) continue;
        if (const auto replaced = shape.replacedColumns.find(written.name); replaced != shape.replacedColumns.end()) {
            // A replacement supplies its own name, type and width; columnWidths does not apply to
            // it.
            table.fieldDefs().add({replaced->second.name, replaced->second.type, replaced->second.width});
            columns.push_back(replaced->second.name);
            continue;
        }
        const auto wider = shape.columnWidths.find(written.name);
        // A width from columnWidths overrides the listed width but keeps the listed type.
        const int width = wider != shape.columnWidths.end() ? wider->second : written.width;
        table.fieldDefs().add({written.name, written.type, width});
        columns.push_back(written.name);
    }
    // Extra columns of the chosen table follow all listed ones, in the shape's order.
    for (const ExtraColumn& extra : which == ListTable::Header ? shape.extraHeaderColumns : shape.extraWorkerColumns) {
        table.fieldDefs().add({extra.name, extra.type, extra.width});
        columns.push_back(extra.name);
    }
    table.createTable();

    table.setExclusive(true);
    table.open();
    // One value slot per written column, in creation order, reused for every row.
    std::vector<dataset::Variant> values(columns.size());
    FieldValues named;
    for (int i = 0; i < rowCount; ++i) {
        // The map is cleared for each row, so no value carries over from the previous row.
        named.clear();
        row(i, named);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const auto found = named.find(columns[c]);
            // A column the row did not name gets an empty Variant.
            values[c] = found != named.end() ? found->second : dataset::Variant{};
        }
        table.appendRecord(values);
    }
    table.close();
}

void writeListFiles(const std::string& folder, const ListFileShape& shape, const FieldValues& header,
                    const std::vector<FieldValues>& workers) {
    // The header file always gets exactly one row, a copy of the given header values; the worker
    // file gets one row per worker, in order.
    writeListTable(folder, shape.headerName, shape, ListTable::Header, 1,
                   [&](int, FieldValues& values) { values = header; });
    writeListTable(folder, shape.workerName, shape, ListTable::Worker, static_cast<int>(workers.size()),
                   [&](int i, FieldValues& values) { values = workers[static_cast<std::size_t>(i)]; });
}

}  // namespace editor
