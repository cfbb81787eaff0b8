// The two record layouts of an insurance list, as data: every field of the header table
// (DSKKAR) and of the worker table (DSKWOR) with its kind, width, required flag, display label,
// whether its bytes are Iran System text, and where the window shows it. The table objects, the
// grids and the sample generator are all built from these two tables; no field list is written
// anywhere else.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace editor {

// Layout 1 is the current one; layout 0 lacks DSW_BDATE, DSW_JOB, PER_NATCOD, DSK_BIMH, MON_PYM.
// Lists handed in today carry more columns (the seniority base, the marriage allowance, the
// employer's share per row): either layout declares them, and a table has them when its file does.
enum class ListLayout { Layout0 = 0, Layout1 = 1 };

enum class ListTable { Header, Worker };

// The value kinds a list field has: text of 8-bit characters, or a signed integer.
enum class ValueKind { String, Int16, Int32, Int64 };

// kWhenInFile: a column of today's lists, part of either layout where the list's file has it.
enum class Presence : std::uint8_t { kBothLayouts, kLayout1Only, kWhenInFile };
enum class Requirement : std::uint8_t { kOptional, kRequired, kRequiredInLayout0 };

// Flags of a field's place in the window.
enum GridFlag : unsigned {
    kFrozen = 1,               // worker grid: stays in place when scrolling sideways
    kReadOnlyCell = 2,         // worker grid: shown on a button-face background, not editable
    kRightJustifiedLabel = 4,  // header grid: the row label is right-justified
    kSummed = 8,               // worker grid: days or an amount, added up by a sheet's totals line
};

// Worker grid: column number from the first; header grid: row number from the top. Fields of one
// position keep their declared order, so a column of today's lists (declared last) takes the
// position of the one it follows.
struct GridPlacement {
    int position = 0;
    int width = 0;  // pixels; 0 means the grid's default for the field
    unsigned flags = 0;
};

struct ListFieldDecl {
    std::string_view name;
    ValueKind kind;
    // Characters of a string field; for an integer field, the digits of the numeric column a
    // newly written list gets (which also decides the integer kind the column presents as).
    int width;
    Presence presence;
    Requirement required;
    std::string_view label;
    std::string_view layout0Label;  // empty: layout 0 shows `label` too
    bool iranSystem;
    GridPlacement grid;
};

// One field as a given layout declares it.
struct LayoutField {
    std::string_view name;
    ValueKind kind;
    int width;
    bool required;
    std::string_view label;
    bool iranSystem;
    GridPlacement grid;
};

// Every field of a table in declared order, both layouts together.
std::span<const ListFieldDecl> listFieldDecls(ListTable table);

// The fields a layout declares for a table, in declared order; the columns of today's lists apart.
std::vector<LayoutField> layoutFields(ListLayout layout, ListTable table);

// The columns of today's lists that a table of either layout declares when its file has them,
// in declared order. Their kind is how the editor treats them; the file's column decides how they
// are stored (DSW_SPOUSE is a number also where the template keeps it as text).
std::vector<LayoutField> todaysColumns(ListTable table);

// The fields of a table that only layout 1 has (so their columns or rows are shown only then).
std::vector<std::string_view> layout1OnlyFields(ListTable table);

// The fields of a table in the order of their grid columns (worker) or rows (header), with
// layout 1's labels; the fields that layout 0 lacks and the columns of today's lists are included.
std::vector<LayoutField> gridPlacementOrder(ListTable table);

// Frozen columns of the worker grid: the leading columns that carry kFrozen.
int frozenWorkerColumns();

// Cells of 16- and 32-bit integer fields are drawn right-justified.
inline bool rightJustifiedCells(ValueKind kind) { return kind == ValueKind::Int16 || kind == ValueKind::Int32; }

// A worker field that holds the header's value: a new row takes it from the header, and a row
// whose value differs belongs to another list.
struct CopiedFromHeader {
    std::string_view rowField;
    std::string_view headerField;
};
inline constexpr CopiedFromHeader kCopiedFromHeader[] = {
    {"DSW_ID", "DSK_ID"},
    {"DSW_YY", "DSK_YY"},
    {"DSW_MM", "DSK_MM"},
    {"DSW_LISTNO", "DSK_LISTNO"},
};

// Whether a layout has the field: a declared field when the layout declares it; the columns of
// today's lists, and any field the layouts do not know, whenever the file has it.
bool layoutHasField(ListLayout layout, ListTable table, std::string_view field);

// The layout's name as the table objects carry it ("DSKWOR1", "DSKKAR0" ...).
std::string_view tableObjectName(ListLayout layout, ListTable table);

}  // namespace editor
