// Writes a list pair to disk from field values given by name, in the shape the layouts declare:
// the declared fields in declared order as dBase III columns in code page 1256 (the way lists
// travel), optionally with text columns of other widths and extra columns, as other programs
// write them. The sample generator and the tests build their lists through it.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dataset/field_type.h"
#include "dataset/variant.h"
#include "editor/list/list_layout.h"

namespace editor {

// Values by field name; a field without a value is left empty.
using FieldValues = std::map<std::string, dataset::Variant, std::less<>>;

// A column as a list file is written with it: its name, the kind of value it holds (which gives
// its type letter: "C" for text, "N" for numbers) and its width.
struct ExtraColumn {
    std::string name;
    dataset::FieldType type = dataset::ftString;
    int width = 10;
};

// The columns a list is written with.
enum class ListColumns {
    // The layout's declared fields at their declared widths: the lists of the older layouts.
    Declared,
    // The insurer's template since 1403: layout 1 with two-digit years, and the daily seniority
    // base DSW_INC (N12) and the marriage allowance DSW_SPOUSE (C10, a number kept as text) with
    // their header totals DSK_INC and DSK_SPOUSE (N12).
    Template1403,
    // The wider layout the insurer's own list program writes: longer header texts, N13 monthly
    // totals, the employer's share per row (DSW_BIME20) and in total (DSK_TBIM20), a blank
    // DSW_KOSO, narrower names, and N19 seniority and allowance columns.
    InsurerProgram,
};

// The columns of one table of the pair, in file order, before a shape's own changes.
std::vector<ExtraColumn> listFileColumns(ListLayout layout, ListColumns columns, ListTable table);

struct ListFileShape {
    ListLayout layout = ListLayout::Layout1;
    // Today's lists are layout 1 (the insurer program's layout ignores `layout`).
    ListColumns columns = ListColumns::Declared;
    std::string headerName = "DSKKAR00.DBF";
    std::string workerName = "DSKWOR00.DBF";
    // Columns written with another width than the layout's.
    std::map<std::string, int, std::less<>> columnWidths;
    // Declared columns written as another column (another kind, say) or left out altogether.
    std::map<std::string, ExtraColumn, std::less<>> replacedColumns;
    std::set<std::string, std::less<>> omittedColumns;
    std::vector<ExtraColumn> extraHeaderColumns;
    std::vector<ExtraColumn> extraWorkerColumns;
};

// The language driver of code page 1256, with which lists are written.
inline constexpr int kListLanguageId = 0x7E;

// Creates (or replaces) both files of the pair in folder, which must exist.
void writeListFiles(const std::string& folder, const ListFileShape& shape, const FieldValues& header,
                    const std::vector<FieldValues>& workers);

// Creates (or replaces) one table of the pair; rowCount rows come from row(i, values).
void writeListTable(const std::string& folder, const std::string& fileName, const ListFileShape& shape,
                    ListTable table, int rowCount, const std::function<void(int, FieldValues&)>& row);

}  // namespace editor
